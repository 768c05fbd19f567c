// A picture as the hosts show, dump and save it: width x height palette
// indices, row-major, shown through the screen's DAC. The machine's own is
// its 320 x 200 screen; frame hooks may make bigger ones.
#pragma once
#include <cstdint>

struct Picture {
    const std::uint8_t* pixels;
    int width, height;
    // Each column's depth, where the hook that drew the picture knows it
    // (for a later hook drawing into it); null for the machine's screen.
    const double* depth_row = nullptr;
};
