#include "assets/pcx.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "assets/open_file.h"
#include "common/printable_name.h"
#include "display/palette.h"
#include "display/video.h"
#include "platform/pc/pc.h"

namespace {

// One byte of the stream; the end of the file reads as 255, as the decoder
// has always taken it.
std::uint8_t next_byte(std::FILE* fp) {
    int c = std::fgetc(fp);
    return c == EOF ? 255 : static_cast<std::uint8_t>(c);
}

Colour next_colour(std::FILE* fp) {
    Colour c;
    c.red = static_cast<std::uint8_t>(next_byte(fp) >> 2);
    c.green = static_cast<std::uint8_t>(next_byte(fp) >> 2);
    c.blue = static_cast<std::uint8_t>(next_byte(fp) >> 2);
    return c;
}

// The colours of the last picture matched in mode 2, and what they matched:
// the same colours against the same registers match the same (a track's
// textures often come from one picture, loaded once for each).
struct MatchedColours {
    bool held = false;
    PaletteRegisters registers;
    Colour colours[256];
    std::uint8_t remap[256];
};
MatchedColours last_matched;

bool same_colours(const Colour* a, const Colour* b) {
    for (int i = 0; i < 256; ++i)
        if (a[i].red != b[i].red || a[i].green != b[i].green || a[i].blue != b[i].blue) return false;
    return true;
}

bool same_registers(const PaletteRegisters& a, const PaletteRegisters& b) {
    return std::memcmp(a.red, b.red, sizeof a.red) == 0 && std::memcmp(a.green, b.green, sizeof a.green) == 0 &&
           std::memcmp(a.blue, b.blue, sizeof a.blue) == 0;
}

// remap[i]: the register closest_colour gives colour i of the picture.
void match_colours(const Colour* colours, std::uint8_t* remap) {
    // Nothing writes the registers while the picture's colours are matched:
    // read once, they give each colour what closest_colour would.
    PaletteRegisters registers;
    read_palette_registers(&registers);
    MatchedColours& last = last_matched;
    if (!last.held || !same_registers(registers, last.registers) || !same_colours(colours, last.colours)) {
        last.held = true;
        last.registers = registers;
        std::memcpy(last.colours, colours, sizeof last.colours);
        for (int i = 0; i < 256; ++i) last.remap[i] = closest_colour_in(registers, colours[i]);
    }
    std::memcpy(remap, last.remap, sizeof last.remap);
}

}   // namespace

std::int16_t PCX_LoadandShow(const char* filename, std::int16_t mode) {
    struct stat st;
    std::FILE* fp = open_for_reading(filename, "rb", &st);
    if (!fp) {
        pc_printf("Couldn't open %s", printable_name(filename).c_str());
        return 0;
    }
    // The palette seek must land inside the file and the header be there.
    if (st.st_size < pcx_header_size + pcx_palette_size) {
        std::fclose(fp);
        pc_printf("%s is too short for a picture", printable_name(filename).c_str());
        return 0;
    }

    std::uint8_t remap[256];
    if (mode == 2) {
        std::fseek(fp, -pcx_palette_size, SEEK_END);
        Colour colours[256];
        for (Colour& c : colours) c = next_colour(fp);
        match_colours(colours, remap);
        std::fseek(fp, 0, SEEK_SET);
    }

    for (long i = 0; i < pcx_header_size; ++i) next_byte(fp);

    unsigned pos = 0;
    while (pos < frame_size) {
        std::uint8_t b = next_byte(fp);
        if (b >= 192) {
            int count = b - 192;
            std::uint8_t v = next_byte(fp);
            if (mode == 2) v = remap[v];
            // The run, cut at the end of the frame.
            unsigned run = std::min(static_cast<unsigned>(count), frame_size - pos);
            std::memset(double_buffer + pos, v, run);
            pos += run;
        } else {
            double_buffer[pos++] = mode == 2 ? remap[b] : b;
        }
    }

    if (mode == 1) {
        std::fseek(fp, -pcx_palette_size, SEEK_END);
        for (int i = 0; i < 256; ++i) {
            Colour c = next_colour(fp);
            Set_Palette_Register(static_cast<std::int16_t>(i), &c);
        }
    }

    std::fclose(fp);
    return 1;
}
