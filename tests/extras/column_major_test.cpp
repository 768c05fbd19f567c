// The column-major block turned into rows: every byte where the plain
// double loop puts it, for sizes around the 16 x 16 blocks and the wide
// view's own (detail 1 to 8, with side columns).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "extras/column_major.h"

namespace {

TEST(ColumnMajor, TransposeIsThePlainLoops) {
    std::vector<std::pair<int, int>> sizes;
    for (int w : {1, 2, 15, 16, 17, 31, 32, 33, 47})
        for (int h : {1, 3, 15, 16, 17, 32, 40}) sizes.push_back({w, h});
    for (auto size : {std::pair<int, int>{320, 200}, {1280, 800}, {1280 + 2 * 142, 800}, {2560 + 2, 1600}})
        sizes.push_back(size);
    std::uint32_t x = 12345;
    for (auto [w, h] : sizes) {
        std::vector<std::uint8_t> columns(static_cast<std::size_t>(w) * h), rows(columns.size() + 64, 0xEE);
        for (auto& b : columns) b = static_cast<std::uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
        transpose_columns(columns.data(), w, h, rows.data(), w, 0, h);
        int wrong = 0;
        for (int c = 0; c < w; ++c)
            for (int r = 0; r < h; ++r)
                wrong += rows[static_cast<std::size_t>(r) * w + c] != columns[static_cast<std::size_t>(c) * h + r];
        for (std::size_t i = columns.size(); i < rows.size(); ++i) wrong += rows[i] != 0xEE;
        EXPECT_EQ(wrong, 0) << w << " x " << h;
    }
}

}   // namespace
