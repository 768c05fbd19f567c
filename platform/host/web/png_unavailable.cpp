// The browser build has no libpng: frames are shown on the page and
// compared there by their digests, never written as PNG files.
#include "platform/host/files/png_file.h"

namespace {
bool unavailable(const std::string& path, std::string& error) {
    error = path + ": this hoverpad runs in a browser and writes no PNG files";
    return false;
}
}  // namespace

bool write_screen_png(const std::string& path, const Picture&, const std::uint8_t (*)[3],
                      std::string& error) {
    return unavailable(path, error);
}

bool write_rgb_png(const std::string& path, int, int, const std::vector<std::uint8_t>&,
                   std::string& error) {
    return unavailable(path, error);
}
