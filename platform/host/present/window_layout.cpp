/*
 * Does the integer arithmetic between window, drawable and picture sizes: fitting the picture,
 * sizing the window, reading a size from text and mapping the pointer back. The layout made for an
 * output size is what the pointer mapping needs, so the two must be given the same output size.
 * Divisors are kept at 1 or more, so a zero-sized window gives a result instead of a division by
 * zero.
 */
#include "platform/host/present/window_layout.h"

#include <algorithm>

#include "platform/pc/pc.h"

int shown_height(bool square) { return square ? pc_screen_height : pc_screen_height * 6 / 5; }

PictureLayout picture_layout(int output_width, int output_height, bool square, bool integer_only, int max_texture,
                             int picture_width, int picture_height) {
    PictureLayout l;
    int w = std::max(output_width, 1), h = std::max(output_height, 1);
    const int pw = std::max(picture_width, 1), ph = std::max(picture_height, 1);
    // The picture's height as shown: 1.2 times its rows at 4:3.
    const long long sh = square ? ph : ph * 6LL / 5;

    // Whole copies that fit both ways: 1920x1080 with 320x200 at 4:3 gives min(6, 4) = 4, so
    // 1280x960.
    long long n = std::min<long long>(w / pw, h / std::max(sh, 1LL));
    // An output too small for one whole copy has n = 0 and takes the scaled path even with
    // integer_only.
    if (integer_only && n >= 1) {
        l.sharp = false;
        l.width = static_cast<int>(pw * n);
        l.height = static_cast<int>(sh * n);
    } else {
        // The largest rectangle of the shown aspect that fits.
        l.width = w;
        l.height = static_cast<int>(static_cast<long long>(w) * sh / pw);
        // Full width is tried first: 1920 wide would need 1440 rows, so at 1080 the height rules
        // and the width becomes 1440.
        if (l.height > h) {
            l.height = h;
            l.width = static_cast<int>(static_cast<long long>(h) * pw / sh);
        }
        l.width = std::max(l.width, 1);
        l.height = std::max(l.height, 1);
        l.factor_x = std::max(1, l.width / pw);
        l.factor_y = std::max(1, l.height / ph);
        // A texture limit of 1024 cuts a factor_x of 4 to 1024 / 320 = 3.
        if (max_texture > 0) {
            l.factor_x = std::max(1, std::min(l.factor_x, max_texture / pw));
            l.factor_y = std::max(1, std::min(l.factor_y, max_texture / ph));
        }
    }
    l.x = (w - l.width) / 2;
    l.y = (h - l.height) / 2;
    return l;
}

double display_shape(int output_width, int output_height, bool square) {
    return static_cast<double>(std::max(output_width, 1)) / std::max(output_height, 1) * (square ? 1.0 : 1.2);
}

int window_size(int scale, bool square, int desktop_width, int desktop_height, int& width, int& height) {
    int sh = shown_height(square);
    int fits = std::max(1, std::min(desktop_width / pc_screen_width, desktop_height / sh));
    int n = scale;
    if (n <= 0) {
        // On a 1920x1080 desktop at 4:3 this is min(1536 / 320, 864 / 240) = 3, while fits is 4.
        n = std::min(desktop_width * 8 / 10 / pc_screen_width, desktop_height * 8 / 10 / sh);
        n = std::max(n, 1);
    }
    n = std::min(n, fits);
    width = pc_screen_width * n;
    height = sh * n;
    return n;
}

bool parse_window_size(const std::string& text, int& width, int& height) {
    std::size_t x = text.find('x');
    auto number = [](const std::string& s, int& out) {
        // Five digits at most keep std::stoi from overflowing. A second 'x' or a sign fails the
        // digit test.
        if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::stoi(s);
        return out <= 16384;
    };
    int w = 0, h = 0;
    if (x == std::string::npos || !number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return false;
    if (w < pc_screen_width || h < pc_screen_height) return false;
    width = w;
    height = h;
    return true;
}

void mouse_on_picture(int x, int y, int window_width, int window_height, int output_width, int output_height,
                      const PictureLayout& layout, std::uint16_t& picture_x, std::uint16_t& picture_y) {
    // Window to drawable first, then drawable to picture; 64-bit products avoid overflow.
    long long ox = static_cast<long long>(x) * output_width / std::max(window_width, 1);
    long long oy = static_cast<long long>(y) * output_height / std::max(window_height, 1);
    long long px = (ox - layout.x) * 2 * pc_screen_width / std::max(layout.width, 1);
    long long py = (oy - layout.y) * pc_screen_height / std::max(layout.height, 1);
    // Clamped before narrowing, or a pointer left of the picture would wrap to a large value.
    picture_x = static_cast<std::uint16_t>(std::clamp<long long>(px, 0, 2 * pc_screen_width - 1));
    picture_y = static_cast<std::uint16_t>(std::clamp<long long>(py, 0, pc_screen_height - 1));
}
