/*
 * Averages a texture's pixels as colours, looking each one up in the palette first, since palette
 * indices have no meaningful mean.
 */
#include "extras/texture_colour.h"

#include <cmath>

#include "display/palette.h"
#include "platform/host/present/dac_pixels.h"

TextureRgb mean_texture_colour(const Texture& t) {
    double sum[3] = {0, 0, 0};
    long n = static_cast<long>(t.width) * t.height;
    for (long i = 0; i < n; ++i) {
        Colour c;
        Get_Palette_Register(t.pixels[i], &c);
        sum[0] += widen_dac_component(c.red);
        sum[1] += widen_dac_component(c.green);
        sum[2] += widen_dac_component(c.blue);
    }
    // With no pixels the mean is 0, not a division by 0.
    auto mean = [n](double s) { return static_cast<std::uint8_t>(n > 0 ? std::lround(s / n) : 0); };
    return {mean(sum[0]), mean(sum[1]), mean(sum[2])};
}
