#include "extras/picture_check.h"

#include <cstdint>
#include <cstdio>

#include "assets/open_file.h"
#include "assets/pcx.h"

std::vector<std::string> picture_findings(const char* name) {
    std::vector<std::string> found;
    struct stat st;
    std::FILE* fp = open_for_reading(name, "rb", &st);
    if (!fp) {
        found.push_back("cannot be opened; the game cuts the texture from the picture loaded before it");
        return found;
    }
    std::uint8_t header[pcx_header_size] = {};
    std::size_t got = std::fread(header, 1, sizeof header, fp);
    int marker = EOF;
    if (st.st_size >= pcx_header_size + pcx_palette_size && std::fseek(fp, -pcx_palette_size - 1, SEEK_END) == 0)
        marker = std::fgetc(fp);
    std::fclose(fp);
    if (st.st_size < pcx_header_size + pcx_palette_size || got != sizeof header) {
        found.push_back("is too short for a picture (" + std::to_string(st.st_size) +
                        " bytes); the game cuts the texture from the picture loaded before it");
        return found;
    }
    auto word = [&header](int at) { return header[at] | header[at + 1] << 8; };
    int width = word(8) - word(4) + 1, height = word(10) - word(6) + 1;
    int bits = header[3], planes = header[65];
    if (header[0] != 10 || header[2] != 1)
        found.push_back("is not a run-length coded PCX picture; the game decodes it as one");
    if (width != 320 || height != 200 || bits != 8 || planes != 1)
        found.push_back("is " + std::to_string(width) + "x" + std::to_string(height) + " with " +
                        std::to_string(bits) + " bits in " + std::to_string(planes) +
                        " plane(s), not 320x200 with 8 bits in one plane; the game decodes it as that");
    if (marker != 12)
        found.push_back("has no 256-colour palette at its end; the game takes its last 768 bytes for one");
    return found;
}
