// What the fuzz targets do with one input, shared with the regression test
// that replays their findings (tests/assets/fuzz_regressions_test.cpp), so a
// kept input runs through exactly the code that found it.
//
// Each run_* function returns an empty string when the loader kept its
// promises, or a one-line description of the broken one. Crashes, bad
// memory accesses, undefined behaviour and leaks are the sanitizers' to report.
//
// PCX input: byte 0 picks the mode by its value mod 3: 0 gives mode 1, 1
// gives mode 2, 2 gives another mode (the byte less 2: 0, 3, 6, ...); bit 7
// of it asks for the colour cube in the registers first. The rest is the file.
//
// Track input: the track text, then up to two pictures, each after the
// separator "@@PCX@@": the first is written as "a.pcx", the second as
// "hoverpad.pcx", the sprite sheet. The directory also holds the track itself
// ("track") and a directory "d", so a track can name itself or a directory
// as a picture. A track text with a '/' is skipped: the fuzzer's files stay
// in its own directory, never reaching devices or system files.
#pragma once
#include <unistd.h>

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/far_heap.h"
#include "assets/pcx.h"
#include "assets/track.h"
#include "assets/track_reader.h"
#include "display/video.h"
#include "game/game.h"
#include "platform/pc/machine.h"

namespace fuzz_harness {

constexpr const char* separator = "@@PCX@@";
constexpr const char* picture_names[2] = {"a.pcx", "hoverpad.pcx"};

inline bool write_file(const char* path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

inline std::int16_t pcx_mode(std::uint8_t first) {
    switch (first % 3) {
    case 0: return 1;
    case 1: return 2;
    default: return static_cast<std::int16_t>(first - 2);   // 0, 3, 6, ...: never 1 or 2
    }
}


// The picture goes to path (a file of the caller's); the loader reads it back.
inline std::string run_pcx_input(const std::uint8_t* data, std::size_t size, const char* path) {
    if (size == 0) return "";
    machine_reset(nullptr);
    pc_set_video_mode(0x13);
    if (data[0] & 0x80) write_colour_cube();
    std::int16_t mode = pcx_mode(data[0]);
    // A frame that is not all 0, so an unwritten pixel would show.
    for (unsigned i = 0; i < frame_size; ++i) double_buffer[i] = static_cast<std::uint8_t>(i * 7 + 3);
    if (!write_file(path, data + 1, size - 1)) return std::string("cannot write ") + path;

    std::vector<std::uint8_t> frame_before(double_buffer, double_buffer + frame_size);
    std::vector<std::uint8_t> dac_before(&machine().dac[0][0], &machine().dac[0][0] + 768);
    std::int16_t result = PCX_LoadandShow(path, mode);

    bool frame_same = std::memcmp(frame_before.data(), double_buffer, frame_size) == 0;
    bool dac_same = std::memcmp(dac_before.data(), &machine().dac[0][0], 768) == 0;
    if (result != 0 && result != 1) return "PCX_LoadandShow returned " + std::to_string(result);
    if (result == 0 && (!frame_same || !dac_same)) return "a refused picture changed the frame or the palette";
    if (mode != 1 && !dac_same) return "mode " + std::to_string(mode) + " changed the palette";
    for (const auto& e : machine().dac)
        for (std::uint8_t v : e)
            if (v > 63) return "a palette register holds more than 6 bits";
    return "";
}

struct TrackInput {
    std::string track;
    std::vector<std::string> pictures;   // at most two
};

inline TrackInput split_track_input(const std::uint8_t* data, std::size_t size) {
    std::string all(reinterpret_cast<const char*>(data), size);
    TrackInput in;
    std::size_t at = all.find(separator);
    in.track = all.substr(0, at);
    while (at != std::string::npos && in.pictures.size() < 2) {
        std::size_t from = at + std::strlen(separator);
        at = in.pictures.size() == 1 ? std::string::npos : all.find(separator, from);
        in.pictures.push_back(all.substr(from, at == std::string::npos ? std::string::npos : at - from));
    }
    return in;
}

// Writes the pieces into the current directory, which must be the caller's
// own; "" when they are written.
inline std::string write_track_input(const TrackInput& in) {
    for (const char* name : picture_names) std::remove(name);
    if (mkdir("d", 0755) != 0 && errno != EEXIST) return "cannot make the directory d";
    auto bytes = [](const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); };
    if (!write_file("track", bytes(in.track), in.track.size())) return "cannot write track";
    for (std::size_t i = 0; i < in.pictures.size(); ++i)
        if (!write_file(picture_names[i], bytes(in.pictures[i]), in.pictures[i].size()))
            return std::string("cannot write ") + picture_names[i];
    return "";
}

// The loader's numbers are strtod's and strtol's: every word of the text
// (split at the loader's separators and at NUL) must read the same by both.
inline std::string numbers_differ(const std::string& text) {
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t to = text.find_first_of(std::string(" \n\0", 3), from);
        if (to == std::string::npos) to = text.size();
        const std::string word = text.substr(from, std::min<std::size_t>(to - from, track_line_size - 1));
        double fast = track_strtod(word.c_str()), slow = std::strtod(word.c_str(), nullptr);
        if (std::memcmp(&fast, &slow, sizeof fast) != 0)
            return "track_strtod(\"" + word + "\") is not strtod's " + std::to_string(slow);
        if (track_strtol(word.c_str()) != std::strtol(word.c_str(), nullptr, 10))
            return "track_strtol(\"" + word + "\") is not strtol's";
        from = to + 1;
    }
    return "";
}

inline std::string run_track_input(const std::uint8_t* data, std::size_t size) {
    TrackInput in = split_track_input(data, size);
    std::string differ = numbers_differ(in.track);
    if (!differ.empty()) return differ;
    if (in.track.find('/') != std::string::npos) return "";
    std::string unwritten = write_track_input(in);
    if (!unwritten.empty()) return unwritten;

    machine_reset(nullptr);
    pc_set_video_mode(0x13);
    far_heap_reset();
    num_textures = 0;
    num_walls = 0;
    static Game game;
    game = Game{};
    long blocks_before = far_heap_blocks_in_use();

    std::string broken;
    if (start_up_loading(&game)) {
        // A negative count is a track of nothing: the loops over it do not run.
        if (num_textures > track_limits().textures) broken = "num_textures " + std::to_string(num_textures);
        else if (num_walls > track_limits().walls) broken = "num_walls " + std::to_string(num_walls);
        for (int i = 0; broken.empty() && i < num_textures; ++i) {
            const Texture& t = game.textures[i];
            if (!t.pixels || t.width < 1 || t.width > screen_width || t.height < 1 || t.height > screen_height)
                broken = "texture " + std::to_string(i) + " is " + std::to_string(t.width) + "x" +
                         std::to_string(t.height) + (t.pixels ? "" : " without pixels");
        }
        for (int i = 0; broken.empty() && i < num_walls; ++i) {
            const Wall& w = game.walls[i];
            if (!(std::isfinite(w.x1) && std::isfinite(w.y1) && std::isfinite(w.x2) && std::isfinite(w.y2)))
                broken = "wall " + std::to_string(i) + " has an end that is not finite";
            else if (w.tex < game.textures || w.tex >= game.textures + num_textures)
                broken = "wall " + std::to_string(i) + " points at no loaded texture";
        }
        for (const Texture& f : game.sprite_frames)
            if (broken.empty() && (!f.pixels || f.width != 45 || f.height != 65))
                broken = "a hoverpad frame is missing";
        release_loaded_blocks(&game);
    }
    if (broken.empty() && far_heap_blocks_in_use() != blocks_before)
        broken = std::to_string(far_heap_blocks_in_use() - blocks_before) + " far-heap blocks not given back";
    return broken;
}

}   // namespace fuzz_harness
