// The PCX loader on files written by encoders the project did not write:
// ImageMagick's convert and netpbm's ppmtopcx, run here on a picture made
// for the purpose. A missing tool skips its case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "assets/pcx.h"
#include "assets/pcx_fixture.h"
#include "display/palette.h"
#include "support/scratch_dir.h"

namespace {

using Rgb = fixture::Rgb;

// 256 distinct colours, each component a multiple of 4 so that it shifts
// to 6 bits exactly; a band of one colour at the top gives long runs.
Rgb colour_at(int x, int y) {
    // Below the band, x / 5 gives 0 to 63 and y / 3 picks one of four blocks of 64, so k takes all
    // 256 values. At (12, 100) k is (2 + 33 * 64) % 256 = 66, which makes the colour (72, 0, 168).
    int k = y < 50 ? 7 : ((x / 5) + (y / 3) * 64) % 256;
    return Rgb{static_cast<std::uint8_t>((k >> 5) * 36), static_cast<std::uint8_t>(((k >> 2) & 7) * 36),
               static_cast<std::uint8_t>((k & 3) * 84)};
}

void write_ppm(const std::string& name) {
    std::string bytes = "P6\n320 200\n255\n";
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            for (std::uint8_t v : colour_at(x, y)) bytes += static_cast<char>(v);
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before an encoder is started on it.
    std::ofstream(name, std::ios::binary) << bytes;
}

// A file that cannot be opened gives an empty string, which the size check in SetUp then refuses.
std::string read_all(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool have_tool(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

struct Encoder {
    const char* tool;
    const char* command;   // picture.ppm in, picture.pcx out
};

class PcxFromEncoder : public testing::TestWithParam<Encoder> {
protected:
    void SetUp() override {
        if (!have_tool(GetParam().tool))
            GTEST_SKIP() << GetParam().tool << " is not installed: no picture of its making to load";
        fixture::power_on();
        write_ppm("picture.ppm");
        ASSERT_EQ(std::system(GetParam().command), 0) << GetParam().command;
        file = read_all("picture.pcx");
        // 128 bytes of header and 768 of palette make 896, so a larger file has pixel data too.
        // The check also keeps the fixed offsets below, and those of file_colour, inside the
        // string.
        ASSERT_GT(file.size(), 896u);
        ASSERT_EQ(file[3], 8) << "not an 8-bit picture";
        ASSERT_EQ(file[65], 1) << "not a one-plane picture";
    }

    // The file's palette entry i as it stands, 8 bits a component.
    Rgb file_colour(int i) const {
        // The palette is the last 768 bytes, three to an entry, so entry 255 starts 3 bytes before
        // the end.
        const std::size_t at = file.size() - 768 + 3 * static_cast<std::size_t>(i);
        return Rgb{static_cast<std::uint8_t>(file[at]), static_cast<std::uint8_t>(file[at + 1]),
                   static_cast<std::uint8_t>(file[at + 2])};
    }

    ScratchDir dir;
    std::string file;
};

// Colours are compared, not pixel values, because each encoder may number its palette in its own
// order.
TEST_P(PcxFromEncoder, ThePixelsAreThePicturesColours) {
    ASSERT_EQ(PCX_LoadandShow("picture.pcx", 0), 1);
    bool high_value = false;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            std::uint8_t v = double_buffer[y * 320 + x];
            // A byte with its top two bits set marks a run in PCX, so a single pixel of 192 or
            // more has to be written as a run of one: 200 becomes C1 C8. Without such a value in
            // the picture that path would go untested.
            high_value = high_value || v >= 192;
            ASSERT_EQ(file_colour(v), colour_at(x, y)) << x << "," << y;
        }
    EXPECT_TRUE(high_value) << "no value above 191: the run of one was not tried";
}

TEST_P(PcxFromEncoder, Mode1ShowsThePictureInItsOwnColours) {
    ASSERT_EQ(PCX_LoadandShow("picture.pcx", 1), 1);
    const Machine& m = machine();
    for (int i = 0; i < 256; ++i) {
        Rgb c = file_colour(i);
        ASSERT_EQ(m.dac[i][0], c[0] >> 2) << i;
        ASSERT_EQ(m.dac[i][1], c[1] >> 2) << i;
        ASSERT_EQ(m.dac[i][2], c[2] >> 2) << i;
    }
    // Follows each pixel through its register to a colour, which ties the decoded values and the
    // loaded palette together. Components are multiples of 4, so the shift loses nothing: 252
    // becomes 63.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const std::uint8_t* shown = m.dac[double_buffer[y * 320 + x]];
            Rgb c = colour_at(x, y);
            ASSERT_EQ(shown[0], c[0] >> 2) << x << "," << y;
            ASSERT_EQ(shown[1], c[1] >> 2) << x << "," << y;
            ASSERT_EQ(shown[2], c[2] >> 2) << x << "," << y;
        }
}

TEST_P(PcxFromEncoder, Mode2DrawsThePictureInTheCube) {
    write_colour_cube();
    // Taken after the cube is written, so the comparison at the end shows whether the load itself
    // changed a register.
    const std::vector<std::uint8_t> before = fixture::registers();
    ASSERT_EQ(PCX_LoadandShow("picture.pcx", 2), 1);
    // Remembers the cube's answer for each colour, so closest_colour is searched 256 times instead
    // of once for each of the 64,000 pixels.
    std::map<Rgb, std::uint8_t> nearest;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            Rgb c = colour_at(x, y);
            auto found = nearest.find(c);
            if (found == nearest.end())
                found = nearest
                            .emplace(c, closest_colour(Colour{static_cast<std::uint8_t>(c[0] >> 2),
                                                              static_cast<std::uint8_t>(c[1] >> 2),
                                                              static_cast<std::uint8_t>(c[2] >> 2)}))
                            .first;
            ASSERT_EQ(double_buffer[y * 320 + x], found->second) << x << "," << y;
        }
    EXPECT_EQ(fixture::registers(), before);
}

// The two commands ask for a palette picture, which SetUp insists on. ppmtopcx writes to standard
// output, hence the redirection. The tool's name becomes the end of the test's name, so it must be
// unique and hold only characters gtest accepts there.
INSTANTIATE_TEST_SUITE_P(Encoders, PcxFromEncoder,
                         testing::Values(Encoder{"convert", "convert picture.ppm -type Palette picture.pcx"},
                                         Encoder{"ppmtopcx", "ppmtopcx -8bit picture.ppm > picture.pcx 2>/dev/null"}),
                         [](const testing::TestParamInfo<Encoder>& info) { return std::string(info.param.tool); });

}   // namespace
