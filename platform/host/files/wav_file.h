// A sound track as a WAV file: 16-bit PCM, little-endian whatever the
// machine, through an AtomicFile (written whole or not at all). The samples
// are streamed as they come and the header, which holds their length, is
// written last, so the target must be a file or a device that can seek
// (/dev/null), not a pipe. A WAV holds at most 4 GiB of samples (12 hours
// of 48 kHz mono): beyond that the track is cut, with a message.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host/files/atomic_file.h"

// The 44 bytes before data_bytes of samples.
std::string wav_header(std::uint32_t data_bytes, int channels, int rate);

// The most sample bytes a WAV's 32-bit sizes can say.
constexpr std::uint64_t wav_most_data_bytes = 0xFFFFFFFFull - 36;

class WavFile {
public:
    // False with a message naming path when it cannot be made there.
    bool open(const std::string& path, int channels, int rate, std::string& error);
    // Samples interleaved by channel. False with a message on the first
    // write that fails (the disk is full) or passes the WAV's limit; the
    // writes after it do nothing, and commit says it failed or was cut.
    bool write(const std::int16_t* samples, std::size_t count, std::string& error);
    // The header, then the name; false with a message when anything failed.
    bool commit(std::string& error);
    void discard() { file_.discard(); }
    bool cut() const { return cut_; }
    const std::string& path() const { return file_.path(); }

private:
    AtomicFile file_;
    int channels_ = 1, rate_ = 0;
    std::uint64_t data_bytes_ = 0;
    bool failed_ = false, cut_ = false;
};
