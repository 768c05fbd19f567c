// A real cut to a 16-bit signed whole number, toward zero, the way the game
// turns plan quantities into pixel sizes, rows and columns. Values beyond
// the 16-bit range saturate and NaN gives 0, so no conversion is undefined.
#pragma once
#include <cstdint>

inline std::int16_t to_int16(double v) {
    if (!(v == v)) return 0;
    if (v >= 32767.0) return INT16_MAX;
    if (v <= -32768.0) return INT16_MIN;
    return static_cast<std::int16_t>(v);   // in range: truncates toward zero
}
