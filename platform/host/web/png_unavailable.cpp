// The browser build has no libpng: frames are shown on the page and
// compared there by their digests, never written as PNG files.
#include "platform/host/files/png_file.h"

bool encode_screen_png(const Picture&, const std::uint8_t (*)[3], int, std::vector<std::uint8_t>&, std::string& why) {
    why = "this hoverpad runs in a browser and writes no PNG files";
    return false;
}

bool write_rgb_png(const std::string& path, int, int, const std::vector<std::uint8_t>&, std::string& error) {
    error = path + ": this hoverpad runs in a browser and writes no PNG files";
    return false;
}
