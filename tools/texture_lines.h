// The texture lines of a track file, shared by the generators: a picture
// and two opposite corners of the rectangle cut from it.
#pragma once
#include <string>

struct TexLine {
    const char* file;
    int xa, ya, xb, yb;
};

// The default content's tiles, 64x64 each: brick, stone, metal, light strip
// from walls1.pcx; chequer, hazard stripes, chevrons from walls2.pcx.
constexpr TexLine default_tiles[] = {
    {"walls1.pcx", 0, 0, 63, 63},    {"walls1.pcx", 64, 0, 127, 63}, {"walls1.pcx", 128, 0, 191, 63},
    {"walls1.pcx", 192, 0, 255, 63}, {"walls2.pcx", 0, 0, 63, 63},   {"walls2.pcx", 64, 0, 127, 63},
    {"walls2.pcx", 128, 0, 191, 63},
};

// The count line and one line a texture, as the track loader reads them.
inline std::string texture_lines_text(const TexLine* textures, std::size_t n) {
    std::string out = std::to_string(n) + "\n";
    for (const TexLine* t = textures; t != textures + n; ++t)
        out += std::string(t->file) + " " + std::to_string(t->xa) + " " + std::to_string(t->ya) + " " +
               std::to_string(t->xb) + " " + std::to_string(t->yb) + "\n";
    return out;
}
template <std::size_t N>
std::string texture_lines_text(const TexLine (&textures)[N]) {
    return texture_lines_text(textures, N);
}
