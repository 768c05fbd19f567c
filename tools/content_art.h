// The art kit of the content generators: fixed-point trigonometry, 320x200
// pictures in the game's colour cube written as PCX, a hash for grain, the
// default 64x64 wall tiles and the hoverpad sprite frames. Integer arithmetic
// only, so every run on every machine writes the same bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Ends the generator with "NAME: what" on standard error; NAME is the
// generator's own, defined beside its main.
extern const char* const generator_name;
[[noreturn]] void fail(const std::string& what);

// Angles in millidegrees, results scaled by 2^30; exact at multiples of 90.
constexpr std::int64_t one_q30 = std::int64_t(1) << 30;
constexpr std::int64_t pi_q30 = 3373259426;   // pi * 2^30
inline std::int64_t radians_q30(std::int64_t mdeg) { return mdeg * pi_q30 / 180000; }
std::int64_t sin_q30(std::int64_t mdeg);
inline std::int64_t cos_q30(std::int64_t mdeg) { return sin_q30(mdeg + 90000); }
// v * s / 2^30, rounded to nearest.
inline std::int64_t mul_q30(std::int64_t v, std::int64_t s) { return (v * s + (one_q30 >> 1)) >> 30; }

// Pictures: 320x200 indices into the file palette, which is the game's 6x6x6
// colour cube (index 36r + 6g + b, levels 0, 48, 100, 148, 200, 248: exactly the
// cube's 6-bit levels once the loader shifts them right by 2), then black.
constexpr int pic_w = 320, pic_h = 200;

struct Picture {
    std::vector<std::uint8_t> px = std::vector<std::uint8_t>(pic_w * pic_h, 0);
    void set(int x, int y, std::uint8_t c) {
        if (x >= 0 && x < pic_w && y >= 0 && y < pic_h) px[y * pic_w + x] = c;
    }
};

constexpr std::uint8_t rgb(int r, int g, int b) { return std::uint8_t(36 * r + 6 * g + b); }
constexpr std::uint8_t black = rgb(0, 0, 0);
// Brighter or darker by whole cube levels, clamped per component.
std::uint8_t shade(std::uint8_t c, int d);
// The picture as a 256-colour PCX file, run-length encoded.
std::vector<std::uint8_t> pcx_bytes(const Picture& pic);

// Deterministic noise.
std::uint32_t hash3(std::uint32_t a, std::uint32_t b, std::uint32_t c);
// 0..255 per pixel of a tile, wrapping every 64 columns so tiles repeat cleanly.
int grain(int x, int y, int seed);

// Wall textures, 64x64 tiles with their top-left corner at (ox, oy). A tile is
// laid once every 3 plan units along a wall and stretched over the wall's
// height, so row 0 is the top of the wall and columns must wrap from 63 to 0.
constexpr int tile = 64;
void brick_tile(Picture& p, int ox, int oy);
void stone_tile(Picture& p, int ox, int oy);
void metal_tile(Picture& p, int ox, int oy);
void lights_tile(Picture& p, int ox, int oy);
void chequer_tile(Picture& p, int ox, int oy);
void hazard_tile(Picture& p, int ox, int oy);
void chevron_tile(Picture& p, int ox, int oy);

// The sprite sheet: the five 45x65 hoverpad frames side by side, top left.
Picture hoverpad_sheet();

// Writes DIR/NAME whole, or fails.
void write_file(const std::string& dir, const char* name, const std::vector<std::uint8_t>& bytes);
