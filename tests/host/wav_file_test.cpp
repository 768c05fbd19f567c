// The sound track's file: a WAV header a player reads (its bytes pinned,
// little-endian whatever the machine), the samples after it in the same
// order, the old file kept until the new one is whole, and a pipe refused
// before anything is written (the header holds the length, written last).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/files/wav_file.h"
#include "support/scratch_dir.h"

namespace {

TEST(WavFile, TheHeaderAPlayerReads) {
    auto bytes = [](std::initializer_list<int> list) {
        std::string out;
        for (int b : list) out += static_cast<char>(b);
        return out;
    };
    const std::string expected = "RIFF" + bytes({0x2C, 0x01, 0, 0})   // 36 + 264 bytes after this
                                 + "WAVEfmt " + bytes({16, 0, 0, 0})   // the format chunk's size
                                 + bytes({1, 0, 1, 0})   // PCM, mono
                                 + bytes({0x80, 0xBB, 0, 0})   // 48,000 samples a second
                                 + bytes({0x00, 0x77, 0x01, 0})   // 96,000 bytes a second
                                 + bytes({2, 0, 16, 0})   // 2 bytes a sample of 16 bits
                                 + "data" + bytes({0x08, 0x01, 0, 0});   // 264 bytes of samples
    EXPECT_EQ(wav_header(264, 1, 48000), expected);
    const std::string stereo = wav_header(0xFFFFFFFFu - 36, 2, 44100);
    EXPECT_EQ(stereo.substr(4, 4), std::string("\xFF\xFF\xFF\xFF", 4));
    EXPECT_EQ(stereo.substr(22, 2), std::string("\x02\x00", 2));
    EXPECT_EQ(stereo.substr(32, 2), std::string("\x04\x00", 2));
}

TEST(WavFile, SamplesLittleEndianAfterTheHeaderAndTheOldFileUntilTheEnd) {
    ScratchDir dir;
    dir.write("out.wav", "old");
    WavFile wav;
    std::string error;
    ASSERT_TRUE(wav.open("out.wav", 1, 48000, error)) << error;
    const std::vector<std::int16_t> samples = {0, 1, -1, 32767, -32768, 0x1234};
    ASSERT_TRUE(wav.write(samples.data(), 4, error)) << error;
    ASSERT_TRUE(wav.write(samples.data() + 4, 2, error)) << error;
    EXPECT_EQ(file_contents("out.wav"), "old");
    ASSERT_TRUE(wav.commit(error)) << error;
    EXPECT_EQ(file_contents("out.wav"),
              wav_header(12, 1, 48000) + std::string("\x00\x00\x01\x00\xFF\xFF\xFF\x7F\x00\x80\x34\x12", 12));
}

TEST(WavFile, WherePathsCannotTakeAWav) {
    ScratchDir dir;
    std::filesystem::create_directory("folder");
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    struct Case {
        const char* path;
        const char* said;
    };
    const Case cases[] = {
        {"folder", "folder: is a directory"},
        {"missing/out.wav", "missing/out.wav"},
        {"pipe", "pipe: a WAV is written to a file (its length goes at its start), not a pipe"},
    };
    for (const Case& c : cases) {
        // The pipe opens only with a reader on it.
        int reader = std::string(c.path) == "pipe" ? open("pipe", O_RDONLY | O_NONBLOCK) : -1;
        WavFile wav;
        std::string error;
        EXPECT_FALSE(wav.open(c.path, 1, 48000, error)) << c.path;
        EXPECT_EQ(error.rfind(c.said, 0), 0u) << error;
        if (reader >= 0) close(reader);
    }
}

}   // namespace
