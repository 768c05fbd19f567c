// A picture as the hosts show, dump and save it: width x height palette
// indices, row-major, shown through the screen's DAC. The machine's own is
// its 320 x 200 screen; frame hooks may make bigger ones.
#pragma once
#include <atomic>
#include <cstdint>

struct Picture {
    const std::uint8_t* pixels;
    int width, height;
    // Each column's depth, where the hook that drew the picture knows it
    // (for a later hook drawing into it); null for the machine's screen.
    const double* depth_row = nullptr;
    // Names this drawing of the pixels, so that a host can tell the picture
    // it showed last without comparing every byte: the hook that drew them
    // gives each drawing a number of its own (new_picture_serial). 0 when
    // not known, and for any picture made from another (drawn over, copied):
    // those are compared byte by byte.
    std::uint64_t serial = 0;
};

// A number no picture of this run has had.
inline std::uint64_t new_picture_serial() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}
