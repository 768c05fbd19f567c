// F12's screenshots: the first free name, taken by one game only, and an
// 8-bit indexed PNG.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host/files/screenshot.h"
#include "support/child_process.h"
#include "support/noisy_pixels.h"
#include "support/scratch_dir.h"

namespace {

// Takes screenshots into a temporary folder of each test's own and checks the names, the PNG
// header, the errors and what is left on disk. take_screenshot gets the screen, the picture and a
// list of folders in order of preference; it returns the path written, or an empty string with the
// reason in error. made_ lists the files for TearDown to delete, so a test that leaves a file must
// add it there or remove it itself. The last tests need no such folder: they check the list of
// folders and the making of a missing one.
class ScreenshotDir : public testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to a literal, since mkdtemp writes the folder's name over the
        // X's.
        char name[] = "/tmp/hoverpad-shots-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
    }
    // Files first: rmdir removes only an empty folder, and its result is not looked at, so a
    // forgotten file would quietly leave the folder behind.
    void TearDown() override {
        for (const std::string& f : made_) std::remove(f.c_str());
        rmdir(dir_.c_str());
    }
    // One letter is enough, as a number counts as taken by the file's name and not by its content.
    void touch(const std::string& name) {
        std::string path = dir_ + "/" + name;
        std::ofstream(path) << "x";
        made_.push_back(path);
    }
    std::string dir_;
    std::vector<std::string> made_;
};

// Built from pointers to the caller's pixels and palette, so both must outlive the screen. The
// tests use mode 0x13, VGA's 320x200 in 256 colours, and 0x03, a text mode.
Screen screen_of(const std::vector<std::uint8_t>& pixels, const std::uint8_t (*dac)[3], std::uint8_t mode) {
    return Screen{pixels.data(), dac, mode};
}

// Asking for a name does not take it; touch does. With 1 and 3 taken the gap at 2 comes first, and
// once that is filled the answer is 4.
TEST_F(ScreenshotDir, FirstFreeNumberFromOne) {
    EXPECT_EQ(next_screenshot_name(dir_), dir_ + "/hoverpad-0001.png");
    touch("hoverpad-0001.png");
    touch("hoverpad-0003.png");
    EXPECT_EQ(next_screenshot_name(dir_), dir_ + "/hoverpad-0002.png");
    touch("hoverpad-0002.png");
    EXPECT_EQ(next_screenshot_name(dir_), dir_ + "/hoverpad-0004.png");
}

TEST_F(ScreenshotDir, WritesAnIndexedPng) {
    // 320 x 200 = 64000 bytes, one palette index to a pixel.
    std::vector<std::uint8_t> pixels(64000, 7);
    std::uint8_t dac[256][3] = {};
    // VGA palette levels run from 0 to 63, so this is full red.
    dac[7][0] = 63;
    std::string error;
    std::string path = take_screenshot(screen_of(pixels, dac, 0x13), Picture{pixels.data(), 320, 200}, {dir_}, error);
    ASSERT_EQ(path, dir_ + "/hoverpad-0001.png") << error;
    made_.push_back(path);

    std::ifstream in(path, std::ios::binary);
    // The extra brackets around the first argument keep this from being read as the declaration of
    // a function.
    std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 8-byte signature and the IHDR chunk (4 length, 4 type, 13 data, 4 CRC) make 33 bytes, so
    // the fixed positions read below are all there.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    // PNG stores numbers with the high byte first: 320 is 00 00 01 40, or 256 + 64. The width
    // starts at 16, after the signature, the length and the type.
    EXPECT_EQ(png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19], 320);   // width
    EXPECT_EQ(png[20] << 24 | png[21] << 16 | png[22] << 8 | png[23], 200);   // height
    EXPECT_EQ(png[24], 8);   // bit depth
    EXPECT_EQ(png[25], 3);   // colour type: palette

    // The next one takes the next number.
    std::string second = take_screenshot(screen_of(pixels, dac, 0x13), Picture{pixels.data(), 320, 200}, {dir_}, error);
    made_.push_back(second);
    EXPECT_EQ(second, dir_ + "/hoverpad-0002.png");
}

TEST_F(ScreenshotDir, TextModeHasNoPicture) {
    std::vector<std::uint8_t> pixels(64000, 0);
    std::uint8_t dac[256][3] = {};
    std::string error;
    EXPECT_EQ(take_screenshot(screen_of(pixels, dac, 0x03), Picture{pixels.data(), 320, 200}, {dir_}, error), "");
    EXPECT_FALSE(error.empty());
    // The refused picture has not used up a number or left a file.
    EXPECT_EQ(next_screenshot_name(dir_), dir_ + "/hoverpad-0001.png");
}

TEST_F(ScreenshotDir, UnwritableDirectoryIsAnErrorNamingTheFile) {
    std::vector<std::uint8_t> pixels(64000, 0);
    std::uint8_t dac[256][3] = {};
    std::string error;
    // Unlike permission bits, this stops root too, so the test works for whoever runs it.
    touch("a-file");   // a folder under a file can be neither found nor made
    std::string missing = dir_ + "/a-file/no-such-dir";
    EXPECT_EQ(take_screenshot(screen_of(pixels, dac, 0x13), Picture{pixels.data(), 320, 200}, {missing}, error), "");
    EXPECT_NE(error.find(missing + "/hoverpad-0001.png"), std::string::npos) << error;
}

// A full disk: no 0-byte or half PNG is left under the name.
TEST_F(ScreenshotDir, AFullDiskLeavesNoFile) {
    // Noise hardly compresses, so the PNG outgrows the 16 KiB disk. A picture of one colour would
    // shrink to fit and be written.
    std::vector<std::uint8_t> pixels = noisy_pixels();
    std::uint8_t dac[256][3] = {};
    const std::string dir = dir_;
    int result = child_process::on_a_small_disk(dir, 16 * 1024, [&] {
        std::string error;
        std::string path =
            take_screenshot(screen_of(pixels, dac, 0x13), Picture{pixels.data(), 320, 200}, {dir}, error);
        if (!path.empty()) return 1;
        EXPECT_EQ(error, dir + "/hoverpad-0001.png: No space left on device");
        // The check above prints the difference; the returned number is what carries the failure
        // out. 1 means a picture was reported written, 2 a wrong message, 3 a file left behind.
        if (error != dir + "/hoverpad-0001.png: No space left on device") return 2;
        return std::filesystem::is_empty(dir) ? 0 : 3;
    });
    if (result < 0) GTEST_SKIP() << "cannot mount a small disk";
    EXPECT_EQ(result, 0);
}

// The directory the game was started in cannot be written (an installed
// game started in a read-only place): the next place is taken.
TEST_F(ScreenshotDir, AnUnwritableDirectoryGivesWayToTheNext) {
    std::vector<std::uint8_t> pixels(64000, 0);
    std::uint8_t dac[256][3] = {};
    const std::string shut = dir_ + "/shut", open = dir_ + "/open";
    // Can be read and entered but not written. Root would pass over these bits, which is why the
    // screenshot is taken by an unprivileged child.
    ASSERT_EQ(mkdir(shut.c_str(), 0555), 0);
    ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
    // mkdtemp makes the folder for its owner alone, so the child could not reach either folder
    // inside without this.
    chmod(dir_.c_str(), 0755);
    // The umask may have taken bits from the mode given to mkdir; chmod is not subject to it.
    chmod(open.c_str(), 0777);
    int result = child_process::unprivileged([&] {
        std::string error;
        return take_screenshot(screen_of(pixels, dac, 0x13), Picture{pixels.data(), 320, 200}, {shut, open}, error) ==
                       open + "/hoverpad-0001.png"
                   ? 0
                   : 1;
    });
    // Removed ahead of the skip, which returns from the test at once, and ahead of TearDown, whose
    // rmdir needs an empty folder.
    std::filesystem::remove_all(shut);
    std::filesystem::remove_all(open);
    if (result < 0) GTEST_SKIP() << "cannot run a child without privileges";
    EXPECT_EQ(result, 0);
}

// Two games started in one folder, F12 in both at once: each number goes to
// one of them, and no picture is written over another.
TEST_F(ScreenshotDir, GamesInOneFolderNeverShareANumber) {
    constexpr int games = 6, shots = 5;
    std::vector<pid_t> children;
    for (int g = 0; g < games; ++g) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::vector<std::uint8_t> pixels = noisy_pixels();
            std::uint8_t dac[256][3] = {};
            dac[0][0] = static_cast<std::uint8_t>(g);   // each game's pictures its own
            for (int n = 0; n < shots; ++n) {
                std::string error;
                if (take_screenshot(screen_of(pixels, dac, 0x13), Picture{pixels.data(), 320, 200}, {dir_}, error)
                        .empty())
                    _exit(1);
            }
            // _exit ends the child here. Returning would run the rest of the test and TearDown in
            // it, and delete the folder the other games are still writing to.
            _exit(0);
        }
        children.push_back(pid);
    }
    // Every child has to finish before the folder is listed, or late pictures would be missed.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    // Noted before the checks below, since a failed ASSERT leaves the test and TearDown still
    // needs the list.
    for (const std::string& name : names) made_.push_back(dir_ + "/" + name);
    // 6 games x 5 shots = 30 files. The zero-padded numbers sort as text in their own order, so 30
    // names from 0001 to 0030 leave no gap.
    ASSERT_EQ(names.size(), static_cast<std::size_t>(games * shots));
    EXPECT_EQ(names.front(), "hoverpad-0001.png");
    EXPECT_EQ(names.back(), "hoverpad-0030.png");
}

// Where F12 writes: the folder started in, never a track's own (./play
// starts the game in data/), then the pictures folder, then the data folder.
TEST(ScreenshotDirs, StartedInUnlessATracksFolderThenPicturesThenData) {
    ScratchDir dir;
    std::filesystem::create_directory("track-here");
    // The file called track is what makes this a track's folder, and so drops it from the list.
    dir.write("track-here/track", "0\n0\n");
    setenv("XDG_PICTURES_DIR", "/pictures", 1);
    setenv("XDG_DATA_HOME", "/data", 1);
    const std::vector<std::string> after{"/pictures/hoverpad", "/data/hoverpad/screenshots"};
    std::vector<std::string> started_in{"/start"};
    started_in.insert(started_in.end(), after.begin(), after.end());
    EXPECT_EQ(screenshot_dirs("/start"), started_in);
    EXPECT_EQ(screenshot_dirs((dir.path() / "track-here").string()), after);
    setenv("XDG_PICTURES_DIR", "relative", 1);   // not a place: left out
    EXPECT_EQ(screenshot_dirs("/start"), (std::vector<std::string>{"/start", "/data/hoverpad/screenshots"}));
    // The environment belongs to the whole process, so later tests would see these two settings.
    unsetenv("XDG_PICTURES_DIR");
    unsetenv("XDG_DATA_HOME");
}

// Neither pictures nor the folder inside it exists, so both levels have to be made.
TEST(ScreenshotDirs, AFolderNotThereYetIsMadeWhenItsTurnComes) {
    ScratchDir dir;
    std::vector<std::uint8_t> pixels = noisy_pixels();
    std::uint8_t dac[256][3] = {};
    std::string error;
    std::string path = take_screenshot(screen_of(pixels, dac, 0x13), Picture{pixels.data(), 320, 200},
                                       {(dir.path() / "pictures/hoverpad").string()}, error);
    EXPECT_EQ(path, (dir.path() / "pictures/hoverpad/hoverpad-0001.png").string()) << error;
}

}   // namespace
