#include <gtest/gtest.h>

#include <fstream>

#include "platform/host/files/key_script.h"
#include "support/scratch_dir.h"

namespace {

std::vector<std::uint8_t> bytes_of(const std::vector<KeyEvent>& events) {
    std::vector<std::uint8_t> out;
    for (auto& e : events) out.push_back(e.byte);
    return out;
}

TEST(KeyScript, NamedKeysAndHexBytesInFileOrder) {
    std::vector<KeyEvent> ev;
    std::string error;
    ASSERT_TRUE(parse_key_script("# demo\n\n1 +up\n5 -up 4b CB\n9 +esc -esc\n", "k", ev, error)) << error;
    EXPECT_EQ(bytes_of(ev), (std::vector<std::uint8_t>{0xE0, 0x48, 0xE0, 0xC8, 0x4B, 0xCB, 0x01, 0x81}));
    EXPECT_EQ(ev[0].frame, 1u);
    EXPECT_EQ(ev[2].frame, 5u);
    EXPECT_EQ(ev[7].frame, 9u);
}

TEST(KeyScript, MalformedLinesNameFileAndLine) {
    struct {
        const char* text;
        const char* where;
    } cases[] = {
        {"1 +up\n0 +up\n", "k:2:"},   // frames count from 1
        {"5 +up\n4 -up\n", "k:2:"},   // and never go back
        {"1 4\n", "k:1:"},   // a byte is exactly two hex digits
        {"1 123\n", "k:1:"},
        {"1 +jump\n", "k:1:"},
        {"1\n", "k:1:"},   // a frame with nothing to deliver
        {"x +up\n", "k:1:"},
        {"\n\n1 zz\n", "k:3:"},
        {"99999999999999999999999 +up\n", "k:1:"},
        {"1 +up\n\xEF\xBB\xBF"
         "2 -up\n",
         "k:2:"},   // a byte-order mark only before line 1
    };
    for (auto c : cases) {
        std::vector<KeyEvent> ev;
        std::string error;
        EXPECT_FALSE(parse_key_script(c.text, "k", ev, error)) << c.text;
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.text << " -> " << error;
    }
}

// Editors write a UTF-8 byte-order mark at the start of a file.
TEST(KeyScript, AByteOrderMarkBeforeTheFirstLine) {
    for (const char* text : {"\xEF\xBB\xBF"
                             "1 +esc\n",
                             "\xEF\xBB\xBF# quit\n1 +esc\n"}) {
        std::vector<KeyEvent> ev;
        std::string error;
        ASSERT_TRUE(parse_key_script(text, "k", ev, error)) << error;
        EXPECT_EQ(bytes_of(ev), std::vector<std::uint8_t>{0x01});
    }
}

TEST(KeyScript, FrameNumbersOutOfRangeSayTheRange) {
    const std::string range = "frame numbers go from 1 to 1000000000000";
    struct {
        std::string text, said;
    } cases[] = {
        {"0 +up\n", "k:1: " + range + ", not 0"},
        {"1000000000001 +up\n", "k:1: " + range + ", not 1000000000001"},
        {"99999999999999999999999 +up\n", "k:1: " + range + ", not 99999999999999999999999"},
    };
    for (auto& c : cases) {
        std::vector<KeyEvent> ev;
        std::string error;
        EXPECT_FALSE(parse_key_script(c.text, "k", ev, error));
        EXPECT_EQ(error, c.said);
    }
    std::vector<KeyEvent> ev;
    std::string error;
    ASSERT_TRUE(parse_key_script("0001 +up\n1000000000000 -up\n", "k", ev, error)) << error;
    EXPECT_EQ(ev.back().frame, max_frame_number);
}

// A binary file or one with terminal controls in it: the word quoted in the
// message is made safe to print (a NUL would have cut the message short).
TEST(KeyScript, ControlBytesInAMessageAreShownSafely) {
    struct {
        std::string text, said;
    } cases[] = {
        {std::string("\0\x01PNG\n", 6), "k:1: expected a frame number, found '??PNG'"},
        {"1 \x1b[2J\n", "k:1: '?[2J' is neither two hex digits nor a named key"},
        {"1 " + std::string(60, 'x') + "\n",
         "k:1: '" + std::string(40, 'x') + "...' is neither two hex digits nor a named key"},
    };
    for (auto& c : cases) {
        std::vector<KeyEvent> ev;
        std::string error;
        EXPECT_FALSE(parse_key_script(c.text, "k", ev, error));
        EXPECT_EQ(error, c.said);
    }
}

// Files no key script is: a device that never ends, a line without end, a
// file past the size any demo reaches. Each is an error, not all of memory.
TEST(KeyScript, UnboundedFilesAreRefused) {
    std::vector<KeyEvent> ev;
    std::string error;
    EXPECT_FALSE(read_key_script("/dev/zero", ev, error));
    EXPECT_EQ(error, "/dev/zero:1: the line is longer than 4096 characters; is this a key script?");

    ScratchDir dir;
    dir.write("long", "1 +up\n2" + std::string(5000, ' ') + "-up\n");
    EXPECT_FALSE(read_key_script("long", ev, error));
    EXPECT_EQ(error, "long:2: the line is longer than 4096 characters; is this a key script?");

    {
        std::ofstream big("big", std::ios::binary);
        std::string comments;
        for (int i = 0; i < 1000; ++i) comments += "# a comment line of a very long key script ........\n";
        for (std::size_t n = 0; n <= key_script_max_size; n += comments.size()) big << comments;
    }
    EXPECT_FALSE(read_key_script("big", ev, error));
    EXPECT_EQ(error, "big: larger than 64 MiB; is this a key script?");
}

TEST(KeyScript, RecordedLinesReadBack) {
    std::string line = key_script_line(12, {0xE0, 0x48, 0x01});
    EXPECT_EQ(line, "12 e0 48 01");
    std::vector<KeyEvent> ev;
    std::string error;
    ASSERT_TRUE(parse_key_script(line + "\n", "k", ev, error)) << error;
    EXPECT_EQ(bytes_of(ev), (std::vector<std::uint8_t>{0xE0, 0x48, 0x01}));
}

TEST(KeyScript, MissingFileAndDirectoryAreErrors) {
    std::vector<KeyEvent> ev;
    std::string error;
    EXPECT_FALSE(read_key_script("/nonexistent/keys", ev, error));
    EXPECT_NE(error.find("/nonexistent/keys"), std::string::npos);
    EXPECT_FALSE(read_key_script("/tmp", ev, error));
    EXPECT_NE(error.find("/tmp"), std::string::npos);
}

}   // namespace
