// The PCX loader on pictures written byte for byte: the run-length code,
// the three modes, bytes past the end of the file, and files it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "assets/pcx.h"
#include "assets/pcx_fixture.h"
#include "display/palette.h"
#include "display/video.h"
#include "support/scratch_dir.h"

namespace {

using fixture::Rgb;
using Bytes = std::vector<std::uint8_t>;

std::string chars(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Runs of value 0 for the given number of pixels.
std::string zeros(int pixels) {
    std::string out;
    while (pixels > 0) {
        int n = pixels < 63 ? pixels : 63;
        out += static_cast<char>(192 + n);
        out += '\0';
        pixels -= n;
    }
    return out;
}

// A picture with every pixel value, long runs and runs of one above 191.
Bytes pattern() {
    Bytes p(frame_size);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            p[y * 320 + x] = static_cast<std::uint8_t>(y % 4 == 0 ? y : (x * 3 + y * 5) & 0xFF);
    return p;
}

std::vector<Rgb> ramp() {
    std::vector<Rgb> c(256);
    for (int i = 0; i < 256; ++i)
        c[i] = Rgb{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                   static_cast<std::uint8_t>((i * 7) & 0xFF)};
    return c;
}

class PcxLoader : public testing::Test {
protected:
    void SetUp() override { fixture::power_on(); }

    std::int16_t load(const std::string& bytes, std::int16_t mode) {
        dir.write("p.pcx", bytes);
        return load_named("p.pcx", mode);
    }
    std::int16_t load_named(const char* name, std::int16_t mode) {
        testing::internal::CaptureStdout();
        std::int16_t result = PCX_LoadandShow(name, mode);
        out = testing::internal::GetCapturedStdout();
        return result;
    }

    ScratchDir dir;
    std::string out;
};

struct RunCase {
    const char* what;
    Bytes data;   // coded bytes right after the header
    Bytes pixels;   // what they decode to
};

Bytes repeat(int n, std::uint8_t v) { return Bytes(static_cast<std::size_t>(n), v); }
Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(PcxLoader, RunLengthCode) {
    const RunCase cases[] = {
        {"192 writes nothing and swallows the byte after it", {192, 77, 5}, {5}},
        {"255 v writes 63 pixels of v", {255, 9, 4}, join({repeat(63, 9), {4}})},
        {"193 v is how values 192-255 are written", {193, 200, 193, 255}, {200, 255}},
        {"0-191 stand for themselves", {0, 1, 190, 191}, {0, 1, 190, 191}},
        {"a run of 0 between runs", {194, 1, 192, 2, 194, 3}, {1, 1, 3, 3}},
        {"runs cross the end of a row",
         {255, 7, 255, 7, 255, 7, 255, 7, 255, 8, 255, 9},
         join({repeat(252, 7), repeat(63, 8), repeat(63, 9)})},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(double_buffer, 0xAA, frame_size);
        int rest = static_cast<int>(frame_size) - static_cast<int>(c.pixels.size());
        ASSERT_EQ(load(fixture::pcx_header() + chars(c.data) + zeros(rest) + fixture::pcx_palette(ramp()), 0), 1);
        Bytes want = c.pixels;
        want.resize(frame_size, 0);
        EXPECT_EQ(fixture::frame(), want);
    }
}

TEST_F(PcxLoader, ARunPastTheFrameEndStopsAtItsLastPixel) {
    std::string data;
    for (int i = 0; i < 1015; ++i) data += "\xff\x01";   // 63,945 pixels
    data += "\xff\x02";   // 55 fit, 8 are dropped
    data += "\x05\x05\x05";   // never decoded
    ASSERT_EQ(load(fixture::pcx_header() + data + fixture::pcx_palette(ramp()), 0), 1);
    Bytes want = join({repeat(63945, 1), repeat(55, 2)});
    EXPECT_EQ(fixture::frame(), want);
}

TEST_F(PcxLoader, OtherModesTakeThePixelsAsTheyStandAndLeaveTheRegisters) {
    const Bytes pixels = pattern();
    const Bytes before = fixture::registers();
    for (std::int16_t mode : {0, 3, -1, 258}) {
        SCOPED_TRACE(mode);
        std::memset(double_buffer, 0xAA, frame_size);
        ASSERT_EQ(load(fixture::pcx_file(pixels, ramp()), mode), 1);
        EXPECT_EQ(fixture::frame(), pixels);
        EXPECT_EQ(fixture::registers(), before);
        EXPECT_EQ(out, "");
    }
}

TEST_F(PcxLoader, Mode1LoadsTheFilesPaletteShiftedTo6Bits) {
    const Bytes pixels = pattern();
    ASSERT_EQ(load(fixture::pcx_file(pixels, ramp()), 1), 1);
    EXPECT_EQ(fixture::frame(), pixels);
    const Machine& m = machine();
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(m.dac[i][0], i >> 2) << i;
        EXPECT_EQ(m.dac[i][1], (255 - i) >> 2) << i;
        EXPECT_EQ(m.dac[i][2], ((i * 7) & 0xFF) >> 2) << i;
    }
}

TEST_F(PcxLoader, Mode2RemapsEveryValueToTheNearestRegister) {
    write_colour_cube();
    const Bytes before = fixture::registers();
    const Bytes pixels = pattern();
    ASSERT_EQ(load(fixture::pcx_file(pixels, ramp()), 2), 1);
    std::uint8_t remap[256];
    for (int i = 0; i < 256; ++i)
        remap[i] = closest_colour(Colour{static_cast<std::uint8_t>(i >> 2), static_cast<std::uint8_t>((255 - i) >> 2),
                                         static_cast<std::uint8_t>(((i * 7) & 0xFF) >> 2)});
    for (unsigned p = 0; p < frame_size; ++p) ASSERT_EQ(double_buffer[p], remap[pixels[p]]) << p;
    EXPECT_EQ(fixture::registers(), before);
}

// Pictures loaded one after another, as a track's textures are: each
// matched against the registers as they are then, whether its colours are
// the last picture's or not, and whatever changed the registers between.
TEST_F(PcxLoader, Mode2MatchesEachPictureOfASequenceAfresh) {
    std::vector<Rgb> other = ramp();
    for (Rgb& c : other) c = Rgb{c[1], c[2], c[0]};
    std::vector<Rgb> one_changed = ramp();
    one_changed[17][2] ^= 0x40;
    const Bytes pixels = pattern();
    struct Step {
        const std::vector<Rgb>* colours;
        int register_changed;   // written before the load, -1 for none
    };
    const Step steps[] = {{&one_changed, -1}, {&one_changed, -1}, {&other, -1},  {&one_changed, -1},
                          {&one_changed, 40}, {&one_changed, -1}, {&other, 200}, {&one_changed, 0}};
    write_colour_cube();
    for (const Step& step : steps) {
        if (step.register_changed >= 0) {
            Colour c{static_cast<std::uint8_t>(step.register_changed % 64), 63, 5};
            Set_Palette_Register(static_cast<std::int16_t>(step.register_changed), &c);
        }
        std::uint8_t remap[256];   // closest_colour itself, with the registers as they are
        for (int v = 0; v < 256; ++v) {
            const Rgb& c = (*step.colours)[v];
            remap[v] = closest_colour(Colour{static_cast<std::uint8_t>(c[0] >> 2), static_cast<std::uint8_t>(c[1] >> 2),
                                             static_cast<std::uint8_t>(c[2] >> 2)});
        }
        ASSERT_EQ(load(fixture::pcx_file(pixels, *step.colours), 2), 1);
        for (unsigned p = 0; p < frame_size; ++p) ASSERT_EQ(double_buffer[p], remap[pixels[p]]) << p;
    }
}

struct TieCase {
    Rgb colour;   // as the file holds it, 8 bits a component
    std::uint8_t register_number;   // the register it must become
};

// Pixel j of the first row is 192 + j and palette entry 192 + j holds case
// j's colour, so the run-coded values go through the remap too.
std::string tie_picture(const std::vector<TieCase>& cases) {
    std::vector<Rgb> colours(256, Rgb{0, 0, 0});
    Bytes pixels(frame_size, 0);
    for (std::size_t j = 0; j < cases.size(); ++j) {
        colours[192 + j] = cases[j].colour;
        pixels[j] = static_cast<std::uint8_t>(192 + j);
    }
    return fixture::pcx_file(pixels, colours);
}

TEST_F(PcxLoader, Mode2TiesGoToTheLowestRegister) {
    const std::vector<TieCase> against_cube = {
        {{127, 27, 203}, 107},   // (31,6,50): 107, 113, 143 and 149 are all 12 away
        {{200, 200, 200}, 29},   // (50,50,50): the grey ramp's 29 before the cube's 203
        {{0, 0, 0}, 0},   // black: 0 before 16, 31 and 248-255
        {{255, 255, 255}, 15},   // (63,63,63): white 15, the cube tops out at 62
        {{248, 248, 248}, 246},   // (62,62,62)
        {{100, 148, 200}, 125},   // (25,37,50)
    };
    const std::vector<TieCase> against_default = {
        {{0, 0, 88}, 104},   // (0,0,22): 104 (0,0,28) and 176 (0,0,16) are 6 away
        {{0, 252, 220}, 51},   // (0,63,55): 51 and 52 are 8 away
        {{3, 3, 3}, 0},   // shifts to black
        {{255, 255, 255}, 15},   // 15 before 31
        {{84, 3, 3}, 184},   // (21,0,0): 184 (16,0,0) is nearer than 0 and 4
    };
    struct Palette {
        const char* what;
        bool cube;
        const std::vector<TieCase>& cases;
    };
    for (const Palette& p :
         {Palette{"colour cube", true, against_cube}, Palette{"default palette", false, against_default}}) {
        SCOPED_TRACE(p.what);
        fixture::power_on();
        if (p.cube) write_colour_cube();
        const Bytes before = fixture::registers();
        ASSERT_EQ(load(tie_picture(p.cases), 2), 1);
        for (std::size_t j = 0; j < p.cases.size(); ++j)
            EXPECT_EQ(double_buffer[j], p.cases[j].register_number) << "case " << j;
        EXPECT_EQ(double_buffer[p.cases.size()], 0);   // entry 0 is black
        EXPECT_EQ(fixture::registers(), before);
    }
}

// A file of header and palette only: the palette is decoded as pixels, then
// every byte past the end reads as 255, a run of 63 pixels of value 255.
TEST_F(PcxLoader, BytesPastTheEndReadAs255) {
    const std::string bytes = fixture::pcx_header() + std::string(768, '\x64');   // 896 bytes
    ASSERT_EQ(load(bytes, 0), 1);
    EXPECT_EQ(fixture::frame(), join({repeat(768, 100), repeat(static_cast<int>(frame_size) - 768, 255)}));

    // Mode 2: both values through the remap; palette entry 255 is (25,25,25)
    // as well, and the nearest default register to it is the grey 23.
    ASSERT_EQ(load(bytes, 2), 1);
    EXPECT_EQ(fixture::frame(), repeat(static_cast<int>(frame_size), 23));
}

// A picture four pixels wide is not padded: its marker and palette follow
// as pixels, then values of 255.
TEST_F(PcxLoader, ANarrowPictureRunsOnIntoItsPalette) {
    std::string bytes = fixture::pcx_header(4, 1) + "\x01\x02\x03\x04" + "\x0c" + std::string(768, '\x07');
    ASSERT_EQ(load(bytes, 0), 1);
    Bytes want = join({{1, 2, 3, 4, 12}, repeat(768, 7)});
    want.resize(frame_size, 255);
    EXPECT_EQ(fixture::frame(), want);
}

TEST_F(PcxLoader, WhatCannotBeReadChangesNothing) {
    mkdir((dir.path() / "dir.pcx").c_str(), 0755);
    struct Refused {
        const char* name;
        int size;   // bytes written under that name; -1: nothing written
        const char* message;
    };
    const Refused cases[] = {
        {"nothere.pcx", -1, "Couldn't open nothere.pcx"},
        {"dir.pcx", -1, "Couldn't open dir.pcx"},
        {"empty.pcx", 0, "empty.pcx is too short for a picture"},
        {"header.pcx", 128, "header.pcx is too short for a picture"},
        {"short.pcx", 895, "short.pcx is too short for a picture"},
    };
    const Bytes frame = pattern();
    for (const Refused& c : cases) {
        for (std::int16_t mode : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(mode));
            fixture::power_on();
            write_colour_cube();
            const Bytes before = fixture::registers();
            std::memcpy(double_buffer, frame.data(), frame_size);
            if (c.size >= 0) dir.write(c.name, std::string(static_cast<std::size_t>(c.size), '\xc1'));
            EXPECT_EQ(load_named(c.name, mode), 0);
            EXPECT_EQ(out, c.message);
            EXPECT_EQ(fixture::frame(), frame);
            EXPECT_EQ(fixture::registers(), before);
        }
    }
}

TEST_F(PcxLoader, The896ByteMinimumIsEnough) {
    ASSERT_EQ(load(fixture::pcx_header() + std::string(768, '\x05'), 1), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(machine().dac[255][0], 1);   // 5 >> 2
}

}   // namespace
