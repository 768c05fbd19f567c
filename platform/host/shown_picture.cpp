/*
 * Remembers the last screen drawn, with its target and size, so that an identical one can be
 * skipped; remember has to follow a drawing for same to answer rightly.
 */
#include "platform/host/shown_picture.h"

#include <cstring>

bool ShownPicture::same(const Screen& screen, const void* target, int width, int height) const {
    if (!known_ || screen.mode != mode_ || target != target_ || width != width_ || height != height_)
        return false;
    // Outside mode 13h, equal modes are enough: pixels and DAC are not compared.
    if (screen.mode != 0x13) return true;
    return std::memcmp(screen.pixels, pixels_, sizeof pixels_) == 0 &&
           std::memcmp(screen.dac, dac_, sizeof dac_) == 0;
}

void ShownPicture::remember(const Screen& screen, const void* target, int width, int height) {
    known_ = true;
    mode_ = screen.mode;
    std::memcpy(pixels_, screen.pixels, sizeof pixels_);
    std::memcpy(dac_, screen.dac, sizeof dac_);
    target_ = target;
    width_ = width;
    height_ = height;
}
