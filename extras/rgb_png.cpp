/*
 * Encodes packed RGB rows with libpng into an AtomicFile, which is committed only after write_rows
 * has finished the whole image, so a failure part way returns before the commit.
 */
#include "extras/rgb_png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>

#include "platform/host/atomic_file.h"

namespace {

// libpng reports errors by longjmp; nothing here needs unwinding.
bool write_rows(std::FILE* file, int width, int height, const std::vector<std::uint8_t>& rgb) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // An error in a later libpng call lands here again with a nonzero value, so this one branch
    // frees both structs. Neither pointer changes after setjmp, so both still hold their values.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Row y starts at byte y * width * 3; rgb must hold height such rows, which is not checked
    // here.
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgb.data() + static_cast<std::size_t>(y) * width * 3));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_rgb_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
                   std::string& error) {
    AtomicFile file;
    if (!file.open(path, error)) return false;
    errno = 0;
    if (!write_rows(file.stream(), width, height, rgb)) {
        // libpng stopped at a failed write: the stream says why.
        if (file.flush(error)) error = path + ": could not be written";
        return false;
    }
    return file.commit(error);
}
