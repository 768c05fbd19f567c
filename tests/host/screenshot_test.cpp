// F12's screenshots: the first free name, and an 8-bit indexed PNG.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host/screenshot.h"

namespace {

class ScreenshotDir : public testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/hoverpad-shots-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override {
        for (const std::string& f : made_) std::remove(f.c_str());
        rmdir(dir_.c_str());
    }
    void touch(const std::string& name) {
        std::string path = dir_ + "/" + name;
        std::ofstream(path) << "x";
        made_.push_back(path);
    }
    std::string dir_;
    std::vector<std::string> made_;
};

Screen screen_of(const std::vector<std::uint8_t>& pixels, const std::uint8_t (*dac)[3],
                 std::uint8_t mode) {
    return Screen{pixels.data(), dac, mode};
}

TEST_F(ScreenshotDir, FirstFreeNumberFromOne) {
    EXPECT_EQ(next_screenshot_name(dir_), dir_ + "/hoverpad-0001.png");
    touch("hoverpad-0001.png");
    touch("hoverpad-0003.png");
    EXPECT_EQ(next_screenshot_name(dir_), dir_ + "/hoverpad-0002.png");
    touch("hoverpad-0002.png");
    EXPECT_EQ(next_screenshot_name(dir_), dir_ + "/hoverpad-0004.png");
}

TEST_F(ScreenshotDir, WritesAnIndexedPng) {
    std::vector<std::uint8_t> pixels(64000, 7);
    std::uint8_t dac[256][3] = {};
    dac[7][0] = 63;
    std::string error;
    std::string path = take_screenshot(screen_of(pixels, dac, 0x13), dir_, error);
    ASSERT_EQ(path, dir_ + "/hoverpad-0001.png") << error;
    made_.push_back(path);

    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19], 320);   // width
    EXPECT_EQ(png[20] << 24 | png[21] << 16 | png[22] << 8 | png[23], 200);   // height
    EXPECT_EQ(png[24], 8);   // bit depth
    EXPECT_EQ(png[25], 3);   // colour type: palette

    // The next one takes the next number.
    std::string second = take_screenshot(screen_of(pixels, dac, 0x13), dir_, error);
    made_.push_back(second);
    EXPECT_EQ(second, dir_ + "/hoverpad-0002.png");
}

TEST_F(ScreenshotDir, TextModeHasNoPicture) {
    std::vector<std::uint8_t> pixels(64000, 0);
    std::uint8_t dac[256][3] = {};
    std::string error;
    EXPECT_EQ(take_screenshot(screen_of(pixels, dac, 0x03), dir_, error), "");
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(next_screenshot_name(dir_), dir_ + "/hoverpad-0001.png");
}

TEST_F(ScreenshotDir, UnwritableDirectoryIsAnErrorNamingTheFile) {
    std::vector<std::uint8_t> pixels(64000, 0);
    std::uint8_t dac[256][3] = {};
    std::string error;
    std::string missing = dir_ + "/no-such-dir";
    EXPECT_EQ(take_screenshot(screen_of(pixels, dac, 0x13), missing, error), "");
    EXPECT_NE(error.find(missing + "/hoverpad-0001.png"), std::string::npos) << error;
}

}  // namespace
