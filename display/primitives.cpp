#include "display/primitives.h"

#include <cstring>

#include "display/video.h"

namespace {

// y * 320 as y * 256 + y * 64. The shifts are done on the unsigned bit
// pattern so that a negative row is defined arithmetic, not undefined.
inline std::int32_t row_offset(std::int16_t y) {
    std::uint32_t u = static_cast<std::uint32_t>(static_cast<std::int32_t>(y));
    return static_cast<std::int32_t>((u << 8) + (u << 6));
}

// Offsets are held in 32 bits, so a pixel outside the frame can neither
// wrap around into it nor overflow; such a byte is skipped.
inline bool in_frame(std::int32_t offset) { return static_cast<std::uint32_t>(offset) < frame_size; }

inline void put(std::int32_t offset, std::uint8_t colour) {
    if (in_frame(offset)) double_buffer[offset] = colour;
}

}   // namespace

void Plot_Pixel_Fast(std::int16_t x, std::int16_t y, std::int16_t colour) {
    put(row_offset(y) + x, static_cast<std::uint8_t>(colour & 0xFF));
}

void H_Line(std::int16_t x1, std::int16_t x2, std::int16_t y, std::int16_t colour) {
    std::int32_t count = static_cast<std::int32_t>(x2) - x1 + 1;
    if (count <= 0) return;   // x2 = x1 - 1 is the empty run; anything less is one too
    std::int32_t first = row_offset(y) + x1;
    std::int32_t end = first + count;
    // The part of the run that lies in the frame, still one block fill.
    if (first < 0) first = 0;
    if (end > static_cast<std::int32_t>(frame_size)) end = static_cast<std::int32_t>(frame_size);
    if (first >= end) return;
    std::memset(double_buffer + first, colour & 0xFF, static_cast<std::size_t>(end - first));
}

void drawfillbox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t colour) {
    std::int16_t left = x1 < x2 ? x1 : x2, right = x1 < x2 ? x2 : x1;
    std::int16_t top = y1 < y2 ? y1 : y2, bottom = y1 < y2 ? y2 : y1;
    // The row counter is wider than a row so that bottom = 32767 still ends.
    for (std::int32_t y = top; y <= bottom; ++y) H_Line(left, right, static_cast<std::int16_t>(y), colour);
}

// dx, dy and the error are 32-bit as well: a line spanning the whole 16-bit
// range has an extent of 65,535, and inside the frame nothing changes.
void Bline(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t colour) {
    const std::uint8_t c = static_cast<std::uint8_t>(colour & 0xFF);
    std::int32_t offset = row_offset(y1) + x1;
    std::int32_t dx = static_cast<std::int32_t>(x2) - x1;
    std::int32_t dy = static_cast<std::int32_t>(y2) - y1;
    std::int32_t x_step = 1, y_step = screen_width;
    if (dx < 0) {
        x_step = -1;
        dx = -dx;
    }
    if (dy < 0) {
        y_step = -screen_width;
        dy = -dy;
    }
    std::int32_t error = 0;

    if (dx > dy) {   // mostly horizontal: a row step once the error passes dx
        for (std::int32_t i = 0; i <= dx; ++i) {
            put(offset, c);
            error += dy;
            if (error > dx) {
                error -= dx;
                offset += y_step;
            }
            offset += x_step;
        }
    } else {   // mostly vertical, diagonal or one point: a column step once it passes 0
        for (std::int32_t i = 0; i <= dy; ++i) {
            put(offset, c);
            error += dx;
            if (error > 0) {
                error -= dy;
                offset += x_step;
            }
            offset += y_step;
        }
    }
}
