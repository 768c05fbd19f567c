#include "platform/host/present/shown_picture.h"

#include <cstring>

bool ShownPicture::same(const Screen& screen, const Picture& picture, const void* target, int width, int height) const {
    if (!known_ || screen.mode != mode_ || target != target_ || width != width_ || height != height_) return false;
    if (screen.mode != 0x13) return true;
    return picture.width == picture_width_ && picture.height == picture_height_ &&
           std::memcmp(picture.pixels, pixels_.data(), pixels_.size()) == 0 &&
           std::memcmp(screen.dac, dac_, sizeof dac_) == 0;
}

void ShownPicture::remember(const Screen& screen, const Picture& picture, const void* target, int width, int height) {
    known_ = true;
    mode_ = screen.mode;
    picture_width_ = picture.width;
    picture_height_ = picture.height;
    pixels_.assign(picture.pixels, picture.pixels + static_cast<std::size_t>(picture.width) * picture.height);
    std::memcpy(dac_, screen.dac, sizeof dac_);
    target_ = target;
    width_ = width;
    height_ = height;
}
