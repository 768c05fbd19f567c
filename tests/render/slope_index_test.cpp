// The slopes' lookup against a scan of all walls: every wall of the slope
// asked for, sloped and not NaN, in wall order; -0.0 and 0.0 one slope.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "render/slope_index.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

std::vector<int> scanned(const std::vector<Wall>& walls, double slope) {
    std::vector<int> found;
    for (int j = 0; j < static_cast<int>(walls.size()); ++j)
        if (walls[j].x2 - walls[j].x1 != 0.0 && walls[j].slope == slope) found.push_back(j);
    return found;
}

std::vector<int> looked_up(const SlopeIndex& index, double slope) {
    std::vector<int> found;
    for_each_of_slope(index, slope, [&](int j) { found.push_back(j); });
    return found;
}

TEST(SlopeIndex, FindsEveryWallOfASlopeInWallOrder) {
    // Few slopes, so that most are shared by many walls, with the zeros,
    // the infinities, NaN and upright walls (whose slope field is ignored).
    const double slopes[] = {0.0, -0.0, 1.0, -1.0, 0.5, 1e-300, inf, -inf, nan, 3.0, 0.1 + 0.2, 0.3};
    std::mt19937 random(5);
    for (int count : {0, 1, 2, 17, 1000, 40000}) {
        std::vector<Wall> walls;
        for (int j = 0; j < count; ++j) {
            Wall w{0.0, 0.0, 1.0, 1.0, slopes[random() % 12], 0.0, nullptr};
            if (random() % 5 == 0) w.x2 = w.x1;   // upright
            // Distinct slopes too, each of one wall.
            if (random() % 3 == 0) w.slope = static_cast<double>(random()) / 7.0;
            walls.push_back(w);
        }
        SlopeIndex index;
        build_slope_index(&index, walls.data(), count);
        std::vector<double> asked(std::begin(slopes), std::end(slopes));
        for (int k = 0; k < count && k < 300; ++k) asked.push_back(walls[random() % count].slope);
        asked.push_back(2.0);   // no wall's
        for (double s : asked) {
            std::vector<int> want = scanned(walls, s);
            ASSERT_EQ(looked_up(index, s), want) << count << " walls, slope " << s;
            if (want.empty()) {
                EXPECT_EQ(first_of_slope(&index, s), -1) << s;
            }
        }
        EXPECT_GE(std::size_t{1} << index.bits, 2 * index.slopes.size());
    }
}

}   // namespace
