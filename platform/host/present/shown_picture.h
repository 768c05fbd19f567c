// What the window shows now, so that a present with nothing new in it can
// be left out: the mode, the picture (the screen's, or what the frame hooks
// made of it) and the DAC (picture and DAC only in mode 13h: text mode shows
// black), and the target it was drawn to. A picture with a serial is known by
// it and by where its pixels are, not by its bytes.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/host/present/picture.h"
#include "platform/pc/host.h"

class ShownPicture {
public:
    // True when drawing this screen to this target would change nothing.
    // target: whatever identifies where it goes (a surface); width, height: its size.
    bool same(const Screen& screen, const Picture& picture, const void* target, int width, int height) const;
    void remember(const Screen& screen, const Picture& picture, const void* target, int width, int height);
    // The next present draws, whatever it is given (after an expose, a resize).
    void forget() { known_ = false; }

private:
    bool known_ = false;
    std::uint8_t mode_ = 0;
    std::vector<std::uint8_t> pixels_;   // the picture's bytes, when it has no serial
    std::uint64_t serial_ = 0;
    const std::uint8_t* drawing_ = nullptr;
    int picture_width_ = 0, picture_height_ = 0;
    std::uint8_t dac_[256][3] = {};
    const void* target_ = nullptr;
    int width_ = 0, height_ = 0;
};
