#include "platform/host/files/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>

#include "platform/host/files/atomic_file.h"
#include "platform/host/present/dac_pixels.h"

namespace {

// libpng's own handler would print "libpng error: Write Error" beside the
// message naming the file; this one only jumps back.
void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quiet_warning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; everything that needs freeing is freed
// by the caller's single cleanup path. palette is null for RGB pixels; rows
// are stride bytes apart.
bool write_rows(std::FILE* file, int width, int height, int colour_type, const png_color* palette,
                const std::uint8_t* pixels, long stride) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (palette) png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(pixels + y * stride));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Into a file opened and not yet named.
bool write_png(AtomicFile& file, int width, int height, int colour_type, const png_color* palette,
               const std::uint8_t* pixels, long stride, std::string& error) {
    errno = 0;
    if (!write_rows(file.stream(), width, height, colour_type, palette, pixels, stride)) {
        // libpng stopped at a failed write: the stream says why.
        std::string path = file.path();
        if (file.flush(error)) error = path + ": could not be written";
        file.discard();
        return false;
    }
    return file.flush(error);
}

}  // namespace

bool write_screen_png_into(AtomicFile& file, const Picture& picture, const std::uint8_t (*dac)[3],
                           std::string& error) {
    png_color palette[256];
    for (int i = 0; i < 256; ++i) {
        palette[i].red = widen_dac_component(dac[i][0]);
        palette[i].green = widen_dac_component(dac[i][1]);
        palette[i].blue = widen_dac_component(dac[i][2]);
    }
    return write_png(file, picture.width, picture.height, PNG_COLOR_TYPE_PALETTE, palette, picture.pixels,
                     picture.width, error);
}

bool write_screen_png(const std::string& path, const Picture& picture, const std::uint8_t (*dac)[3],
                      std::string& error) {
    AtomicFile file;
    return file.open(path, error) && write_screen_png_into(file, picture, dac, error) && file.commit(error);
}

bool write_rgb_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
                   std::string& error) {
    AtomicFile file;
    return file.open(path, error) &&
           write_png(file, width, height, PNG_COLOR_TYPE_RGB, nullptr, rgb.data(), 3L * width, error) &&
           file.commit(error);
}
