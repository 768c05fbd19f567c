// The browser build has no libpng: frames are shown on the page and
// compared there by their digests, never written as PNG files.
#include "platform/host/png_file.h"

bool write_screen_png(const std::string& path, const Picture&, const std::uint8_t (*)[3],
                      std::string& error) {
    error = path + ": this hoverpad runs in a browser and writes no PNG files";
    return false;
}
