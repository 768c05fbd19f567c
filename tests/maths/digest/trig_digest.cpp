// One digest of the bits of cr_sin, cr_cos, cr_sincos and cr_acos over
// 300,000 of the game's arguments and more (wider angles, both signs of the
// sprite's cosines, huge arguments for the exact reduction), printed in hex:
// built natively and with emscripten, the two must print the same
// (tests/maths/same_in_webassembly.sh).
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "maths/trig.h"

int main() {
    std::uint64_t digest = 1469598103934665603u, state = 88172645463325252u;
    auto mix = [&digest](double v) {
        std::uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        digest = (digest ^ b) * 1099511628211u;
    };
    for (int i = 0; i < 300000; ++i) {
        state ^= state << 13;   // xorshift: the same numbers everywhere
        state ^= state >> 7;
        state ^= state << 17;
        double u = static_cast<double>(state >> 11) * 0x1p-53;
        double a = u * 360.0 * 0.017453, c = 0.1 + 0.9 * u;
        double s, co;
        cr_sincos(a, &s, &co);
        mix(s);
        mix(co);
        mix(cr_sin(a * 1000.0));
        mix(cr_cos(a * 1000.0));
        mix(cr_acos(c));
        mix(cr_acos(-c));
        if (i % 100 == 0) mix(cr_sin((1.0 + u) * 0x1p300));
    }
    std::printf("%016llx\n", static_cast<unsigned long long>(digest));
    return 0;
}
