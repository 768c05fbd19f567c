/*
 * Streams 16-bit samples into a WAV whose length is filled in last. open writes a header with
 * length zero to hold the first 44 bytes, write appends samples after it and counts them in
 * data_bytes_, and commit seeks back to put the real header there before the file gets its name.
 * After a failure or a cut, write does nothing more; commit discards a failed file but keeps a cut
 * one.
 */
#include "platform/host/files/wav_file.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

void put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}   // namespace

std::string wav_header(std::uint32_t data_bytes, int channels, int rate) {
    // Bytes for one sample of each channel: stereo gives 4, so 48,000 Hz stereo is 192,000 bytes a
    // second.
    const std::uint32_t block = 2u * static_cast<std::uint32_t>(channels);
    std::string h = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 of header, plus the samples.
    // wav_most_data_bytes keeps this sum within 32 bits.
    put32(h, 36 + data_bytes);
    h += "WAVEfmt ";
    put32(h, 16);   // the format chunk's size
    put16(h, 1);   // PCM
    put16(h, static_cast<std::uint32_t>(channels));
    put32(h, static_cast<std::uint32_t>(rate));
    put32(h, static_cast<std::uint32_t>(rate) * block);
    put16(h, block);
    put16(h, 16);   // bits a sample
    h += "data";
    put32(h, data_bytes);
    return h;
}

bool WavFile::open(const std::string& path, int channels, int rate, std::string& error) {
    channels_ = channels;
    rate_ = rate;
    data_bytes_ = 0;
    failed_ = cut_ = false;
    if (!file_.open(path, error)) return false;
    // Standard output carries the game's own text as well.
    if (file_.shares_standard_output()) {
        error = path + ": the game's text goes there too; give the WAV a file of its own";
        file_.discard();
        return false;
    }
    // The header comes back here at the end, when the length is known.
    if (std::fseek(file_.stream(), 0, SEEK_SET) != 0) {
        error = path + ": a WAV is written to a file (its length goes at its start), not a pipe";
        file_.discard();
        return false;
    }
    const std::string header = wav_header(0, channels, rate);
    std::fwrite(header.data(), 1, header.size(), file_.stream());
    return true;
}

bool WavFile::write(const std::int16_t* samples, std::size_t count, std::string& error) {
    if (failed_ || cut_ || !file_.stream()) return true;
    // What still fits is written, down to a whole sample for each channel: in stereo, room for 5
    // samples keeps 4. The message about the cut comes after that write.
    if (data_bytes_ + 2 * count > wav_most_data_bytes) {
        count = static_cast<std::size_t>((wav_most_data_bytes - data_bytes_) / 2);
        count -= count % static_cast<std::size_t>(channels_);
        cut_ = true;
    }
    std::vector<unsigned char> bytes(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        // Unsigned, so the shift is plain: -2 becomes 0xFFFE and is stored as FE FF.
        const std::uint16_t v = static_cast<std::uint16_t>(samples[i]);
        bytes[2 * i] = static_cast<unsigned char>(v & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(v >> 8);
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_.stream()) != bytes.size()) {
        failed_ = true;
        error = file_.path() + ": " + std::strerror(errno);
        return false;
    }
    data_bytes_ += bytes.size();
    if (cut_) {
        error = file_.path() + ": the sound is longer than a WAV holds (4 GiB); it is cut there";
        return false;
    }
    return true;
}

bool WavFile::commit(std::string& error) {
    if (!file_.stream()) return false;
    const std::string header = wav_header(static_cast<std::uint32_t>(data_bytes_), channels_, rate_);
    if (!failed_ && (std::fseek(file_.stream(), 0, SEEK_SET) != 0 ||
                     std::fwrite(header.data(), 1, header.size(), file_.stream()) != header.size())) {
        failed_ = true;
        error = file_.path() + ": " + std::strerror(errno);
    }
    if (failed_) {
        // The write that failed may have put its message in another string.
        if (error.empty()) error = file_.path() + ": a write failed";
        file_.discard();
        return false;
    }
    return file_.commit(error);
}
