/*
 * Encodes pictures as PNG, into memory or into an AtomicFile. Indexed pictures first get their
 * palette from the DAC through screen_palette; RGB ones have none. write_rows drives libpng for
 * either destination, while encode_screen_png at png_quick_level goes round libpng and builds the
 * chunks by hand in quick_indexed_png. write_png adds the error message and the discard for files,
 * and naming the file is left to commit(), which write_rgb_png calls itself.
 */
#include "platform/host/files/png_file.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <new>

#include "platform/host/files/atomic_file.h"
#include "platform/host/files/row_deflate.h"
#include "platform/host/present/dac_pixels.h"

namespace {

// libpng's own handler would print "libpng error: Write Error" beside the
// message naming the file; this one only jumps back.
void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quiet_warning(png_structp, png_const_charp) {}

// Where the bytes go: a stream, or memory (file null).
struct Sink {
    // Exactly one of the two is set; write_rows looks at file first.
    std::FILE* file;
    std::vector<std::uint8_t>* bytes;
};

void append_bytes(png_structp png, png_bytep data, png_size_t size) {
    // The pointer that write_rows gave to png_set_write_fn as sink.bytes.
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    try {
        bytes->insert(bytes->end(), data, data + size);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");   // no exception through libpng's C frames
    }
}
// Memory has nothing to flush, but the function must be given: for a null one libpng installs its
// own, which would treat the vector as a stream.
void no_flush(png_structp) {}

// libpng reports errors by longjmp; everything that needs freeing is freed
// by the caller's single cleanup path. palette is null for RGB pixels; rows
// are stride bytes apart.
bool write_rows(const Sink& sink, int level, int width, int height, int colour_type, const png_color* palette,
                const std::uint8_t* pixels, long stride) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // An error in any libpng call below comes back here as a second return from setjmp. Both
    // pointers are set before it and not changed until the cleanup, so their values still hold
    // after the jump. Objects with destructors must not be created between here and the end, as
    // longjmp would skip them.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    if (sink.file) png_init_io(png, sink.file);
    else png_set_write_fn(png, sink.bytes, append_bytes, no_flush);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, width, height, 8, colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette has to be set before png_write_info, which writes the chunks that come ahead of
    // the pixels.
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
    if (!write_rows({file.stream(), nullptr}, png_default_level, width, height, colour_type, palette, pixels, stride)) {
        // libpng stopped at a failed write: the stream says why.
        std::string path = file.path();
        // When the flush fails too, its own message stays in error; when it succeeds, the stream
        // has no reason to offer and the general message is used.
        if (file.flush(error)) error = path + ": could not be written";
        file.discard();
        return false;
    }
    return file.flush(error);
}

// dac must have 256 rows, one for each value a pixel can take.
void screen_palette(const std::uint8_t (*dac)[3], png_color (&palette)[256]) {
    for (int i = 0; i < 256; ++i) {
        palette[i].red = widen_dac_component(dac[i][0]);
        palette[i].green = widen_dac_component(dac[i][1]);
        palette[i].blue = widen_dac_component(dac[i][2]);
    }
}

// PNG numbers have their highest byte first: 320 is appended as 00 00 01 40.
void append_u32(std::vector<std::uint8_t>& png, std::uint32_t v) {
    for (int k = 3; k >= 0; --k) png.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

// A chunk is the length of its data, four letters of type, the data, and a CRC. The length leaves
// out the type and the CRC, so IEND, with no data, has length 0.
void append_chunk(std::vector<std::uint8_t>& png, const char* type, const std::uint8_t* data, std::size_t size) {
    append_u32(png, static_cast<std::uint32_t>(size));
    // An index and not a pointer, since the inserts may move the vector's storage.
    const std::size_t at = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data, data + size);
    // The CRC covers the type and the data but not the length, hence size + 4 bytes starting at
    // the type.
    append_u32(png, static_cast<std::uint32_t>(crc32(0L, png.data() + at, static_cast<uInt>(size + 4))));
}

// The file libpng writes of an indexed picture (header, palette, pixels, end),
// its pixels deflated by deflate_rows in one chunk.
void quick_indexed_png(const Picture& picture, const png_color (&palette)[256], std::vector<std::uint8_t>& png) {
    std::vector<std::uint8_t> pixels;
    deflate_rows(picture.pixels, picture.width, picture.height, picture.width, pixels);
    static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    png.assign(signature, signature + 8);
    std::vector<std::uint8_t> header;
    append_u32(header, static_cast<std::uint32_t>(picture.width));
    append_u32(header, static_cast<std::uint32_t>(picture.height));
    // With the two sizes this makes the 13 bytes IHDR must have.
    header.insert(header.end(), {8, PNG_COLOR_TYPE_PALETTE, 0, 0, 0});   // 8 bits, deflate, filters, no interlace
    append_chunk(png, "IHDR", header.data(), header.size());
    std::uint8_t colours[256 * 3];
    for (int i = 0; i < 256; ++i) {
        // Three bytes a colour with nothing between: colour 2 fills bytes 6 to 8.
        colours[3 * i] = palette[i].red;
        colours[3 * i + 1] = palette[i].green;
        colours[3 * i + 2] = palette[i].blue;
    }
    append_chunk(png, "PLTE", colours, sizeof colours);
    append_chunk(png, "IDAT", pixels.data(), pixels.size());
    append_chunk(png, "IEND", nullptr, 0);
}

}   // namespace

// Replaces whatever png held. On false it may hold the start of a file, which the caller has to
// drop.
bool encode_screen_png(const Picture& picture, const std::uint8_t (*dac)[3], int level, std::vector<std::uint8_t>& png,
                       std::string& why) {
    png_color palette[256];
    screen_palette(dac, palette);
    png.clear();
    if (level == png_quick_level) {
        try {
            quick_indexed_png(picture, palette, png);
            return true;
        } catch (const std::bad_alloc&) {
            why = "not enough memory to encode it";
            return false;
        }
    }
    if (write_rows({nullptr, &png}, level, picture.width, picture.height, PNG_COLOR_TYPE_PALETTE, palette,
                   picture.pixels, picture.width))
        return true;
    why = "not enough memory to encode it";
    return false;
}

// Leaves the file flushed but not committed: the caller still has to give it its name. After a
// failed encode it is already discarded.
bool write_screen_png_into(AtomicFile& file, const Picture& picture, const std::uint8_t (*dac)[3], std::string& error) {
    png_color palette[256];
    screen_palette(dac, palette);
    return write_png(file, picture.width, picture.height, PNG_COLOR_TYPE_PALETTE, palette, picture.pixels,
                     picture.width, error);
}

bool write_rgb_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
                   std::string& error) {
    AtomicFile file;
    // Each step runs only if the one before succeeded, so the file gets its name only when it is
    // complete. rgb must hold 3 * width * height bytes, rows packed without padding.
    return file.open(path, error) &&
           write_png(file, width, height, PNG_COLOR_TYPE_RGB, nullptr, rgb.data(), 3L * width, error) &&
           file.commit(error);
}
