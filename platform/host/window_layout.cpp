/*
 * Computes the picture's centred rectangle for a given output and the window's size for a given
 * scale. Both take the shown height, 200 or 240, from the same helper, so their aspects agree.
 */
#include "platform/host/window_layout.h"

#include <algorithm>

namespace {
constexpr int picture_width = 320, picture_height = 200;

int shown_height(bool square) { return square ? 200 : 240; }
}  // namespace

PictureLayout picture_layout(int output_width, int output_height, bool square,
                             bool integer_only, int max_texture) {
    PictureLayout l;
    int w = std::max(output_width, 1), h = std::max(output_height, 1);
    int sh = shown_height(square);

    int n = std::min(w / picture_width, h / sh);
    // An output smaller than one whole multiple (n = 0) falls through to the fitted rectangle.
    if (integer_only && n >= 1) {
        l.sharp = false;
        l.width = picture_width * n;
        l.height = sh * n;
    } else {
        // The largest rectangle of the shown aspect that fits.
        l.width = w;
        // At 4:3, 1000x600 gives height 750, too tall, so height becomes 600 and width 800. The
        // products are long long so that they can't overflow int.
        l.height = static_cast<int>(static_cast<long long>(w) * sh / picture_width);
        if (l.height > h) {
            l.height = h;
            l.width = static_cast<int>(static_cast<long long>(h) * picture_width / sh);
        }
        l.width = std::max(l.width, 1);
        l.height = std::max(l.height, 1);
        l.factor_x = std::max(1, l.width / picture_width);
        l.factor_y = std::max(1, l.height / picture_height);
        if (max_texture > 0) {
            // For 800x600 the factors are 2 and 3; a 512 texture limit lowers them to 1 and 2.
            l.factor_x = std::max(1, std::min(l.factor_x, max_texture / picture_width));
            l.factor_y = std::max(1, std::min(l.factor_y, max_texture / picture_height));
        }
    }
    l.x = (w - l.width) / 2;
    l.y = (h - l.height) / 2;
    return l;
}

void window_size(int scale, bool square, int desktop_width, int desktop_height,
                 int& width, int& height) {
    int sh = shown_height(square);
    int n = scale;
    if (n <= 0) {
        // A 1920x1080 desktop at 4:3 allows min(1536 / 320, 864 / 240) = 3, so 960x720.
        n = std::min(desktop_width * 8 / 10 / picture_width, desktop_height * 8 / 10 / sh);
        n = std::max(n, 1);
    }
    width = picture_width * n;
    height = sh * n;
}
