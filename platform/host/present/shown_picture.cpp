/*
 * Compares a present with the last one remembered, cheapest tests first, so an unchanged one can
 * be skipped. It answers correctly only if remember follows each draw.
 */
#include "platform/host/present/shown_picture.h"

#include <cstring>

bool ShownPicture::same(const Screen& screen, const Picture& picture, const void* target, int width, int height) const {
    if (!known_ || screen.mode != mode_ || target != target_ || width != width_ || height != height_) return false;
    if (screen.mode != 0x13) return true;
    if (picture.width != picture_width_ || picture.height != picture_height_) return false;
    if (std::memcmp(screen.dac, dac_, sizeof dac_) != 0) return false;
    // One nonzero serial is enough to decide by serial: a numbered picture never matches an
    // unnumbered one. The pointer is only compared, never read through.
    if (serial_ != 0 || picture.serial != 0) return picture.serial == serial_ && picture.pixels == drawing_;
    // The sizes matched above, so both pictures have pixels_.size() bytes.
    return std::memcmp(picture.pixels, pixels_.data(), pixels_.size()) == 0;
}

void ShownPicture::remember(const Screen& screen, const Picture& picture, const void* target, int width, int height) {
    known_ = true;
    mode_ = screen.mode;
    picture_width_ = picture.width;
    picture_height_ = picture.height;
    // A drawing with a number is known by it; the others by their bytes.
    serial_ = picture.serial;
    drawing_ = picture.pixels;
    if (serial_ != 0) pixels_.clear();
    else pixels_.assign(picture.pixels, picture.pixels + static_cast<std::size_t>(picture.width) * picture.height);
    std::memcpy(dac_, screen.dac, sizeof dac_);
    target_ = target;
    width_ = width;
    height_ = height;
}
