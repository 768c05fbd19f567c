/*
 * Compares a picture file with the 320x200 PCX layout the game decodes it as, and words each
 * mismatch as a finding. picture_findings does its reading first: the header, the byte before the
 * palette, and two counts from pixels_coded. It then closes the file and judges what it read. A
 * file that cannot be opened or is too short gets that one finding alone.
 */
#include "extras/picture_check.h"

#include <cstdint>
#include <cstdio>

#include "assets/open_file.h"
#include "assets/pcx.h"

namespace {

constexpr long pixels = 320L * 200L;

// The pixels the run-length code after the header makes up to byte `end`.
long pixels_coded(std::FILE* fp, long end) {
    if (std::fseek(fp, pcx_header_size, SEEK_SET) != 0) return 0;
    long made = 0;
    for (long at = pcx_header_size; at < end && made < pixels; ++at) {
        int b = std::fgetc(fp);
        if (b == EOF) break;
        // Both top bits set mark a run: the low six bits are its length and the next byte its
        // colour, so 0xC5 0x07 makes five pixels. A run whose colour byte lies at or past `end` is
        // not counted.
        if ((b & 0xC0) == 0xC0) {
            if (++at >= end || std::fgetc(fp) == EOF) break;
            made += b & 0x3F;
        } else {
            ++made;
        }
    }
    return made;
}

}   // namespace

std::vector<std::string> picture_findings(const char* name, PictureUse use) {
    std::vector<std::string> found;
    const char* instead = use == PictureUse::sheet ? "the game draws the hoverpad from the picture loaded before it, a "
                                                     "block of wall texture"
                                                   : "the game cuts the texture from the picture loaded before it";
    struct stat st;
    std::FILE* fp = open_for_reading(name, "rb", &st);
    if (!fp) {
        found.push_back(std::string("cannot be opened; ") + instead);
        return found;
    }
    std::uint8_t header[pcx_header_size] = {};
    std::size_t got = std::fread(header, 1, sizeof header, fp);
    int marker = EOF;
    if (st.st_size >= pcx_header_size + pcx_palette_size && std::fseek(fp, -pcx_palette_size - 1, SEEK_END) == 0)
        marker = std::fgetc(fp);
    bool long_enough = st.st_size >= pcx_header_size + pcx_palette_size;
    // The first count runs to the end of the file, palette bytes included; the second stops at the
    // marker byte. Only the pair tells a file that runs out from one whose pixels spill into the
    // palette.
    long coded = long_enough ? pixels_coded(fp, st.st_size) : 0;
    long before_palette = long_enough ? pixels_coded(fp, st.st_size - pcx_palette_size - 1) : 0;
    std::fclose(fp);
    if (st.st_size < pcx_header_size + pcx_palette_size || got != sizeof header) {
        found.push_back("is too short for a picture (" + std::to_string(st.st_size) + " bytes); " + instead);
        return found;
    }
    // Words are little-endian: 0x3F 0x01 is 319, and with a left edge of 0 the width is 319 - 0 +
    // 1 = 320.
    auto word = [&header](int at) { return header[at] | header[at + 1] << 8; };
    int width = word(8) - word(4) + 1, height = word(10) - word(6) + 1;
    int bits = header[3], planes = header[65];
    std::string garbled = use == PictureUse::sheet ? ", and the hoverpad comes out garbled" : "";
    if (header[0] != 10 || header[2] != 1)
        found.push_back("is not a run-length coded PCX picture; the game decodes it as one" + garbled);
    bool shaped = width == 320 && height == 200 && bits == 8 && planes == 1;
    if (!shaped)
        found.push_back("is " + std::to_string(width) + "x" + std::to_string(height) + " with " + std::to_string(bits) +
                        " bits in " + std::to_string(planes) +
                        " plane(s), not 320x200 with 8 bits in one plane; the game decodes it as that" + garbled);
    // At most one of these three is reported. The cut comes first, because in a truncated file the
    // marker position holds some other byte. The counts mean something for a 320x200 picture
    // alone, hence `shaped`.
    if (shaped && coded < pixels)
        found.push_back("is cut short: the file ends after " + std::to_string(coded) +
                        " of its 64,000 pixels; the game reads bytes past its end as 255 and takes "
                        "its last 768 bytes "
                        "for the palette" +
                        garbled);
    else if (marker != 12)
        found.push_back("has no 256-colour palette at its end; the game takes its last 768 bytes for one");
    else if (shaped && before_palette < pixels)
        found.push_back("has fewer pixels than 64,000 before its palette (" + std::to_string(before_palette) +
                        "); the game reads the rest from the palette" + garbled);
    return found;
}
