// make_ring_track: writes DIR/track, a ring track of WALLS walls from SEED
// (tools/ring_track.h): the circuit round the start and clutter behind its
// outer ring; with --hard-cases, the walls a spatial search must get right
// among them (on any kind). --dense-ring: the inner ring in pieces about 0.04 long, the
// clutter 2 long; --long-walls LENGTH: WALLS walls of that length anywhere
// over -500 to 500. For benchmarks and tests of big tracks, made when they
// run.
//
// Usage: make_ring_track DIR WALLS [SEED] [--hard-cases] [--dense-ring | --long-walls LENGTH]

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "ring_track.h"

int main(int argc, char** argv) {
    bool hard = false, dense = false;
    double length = 0.0;
    std::string args[3];
    int n = 0;
    bool bad = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--hard-cases") hard = true;
        else if (a == "--dense-ring") dense = true;
        else if (a == "--long-walls" && i + 1 < argc) {
            char* end = nullptr;
            length = std::strtod(argv[++i], &end);
            bad = bad || *end != '\0' || !(length > 0.0 && length <= 2000.0);
        } else if (n < 3) args[n++] = a;
        else n = 4;
    }
    char* end = nullptr;
    long walls = n >= 2 ? std::strtol(args[1].c_str(), &end, 10) : 0;
    unsigned long long seed = n >= 3 ? std::strtoull(args[2].c_str(), nullptr, 10) : 1;
    int kinds = dense + (length > 0.0);
    long least = length > 0.0 ? 1 : dense ? 2767 : ring_track_circuit_walls;
    if (bad || kinds > 1 || n < 2 || n > 3 || *end != '\0' || walls < least || walls > 32767) {
        std::fprintf(stderr,
                     "usage: make_ring_track DIR WALLS [SEED] [--hard-cases] [--dense-ring | "
                     "--long-walls LENGTH]\n"
                     "  (WALLS up to 32767, at least %d for a ring, 2767 for the dense ring; "
                     "LENGTH up to 2000)\n",
                     ring_track_circuit_walls);
        return 2;
    }
    std::string path = args[0] + "/track", partial = path + ".partial";
    try {
        int count = static_cast<int>(walls);
        std::string text = ring_track_text(dense          ? dense_ring_walls(count, seed, hard)
                                           : length > 0.0 ? long_walls(count, length, seed, hard)
                                                          : ring_track_walls(count, seed, hard));
        std::FILE* f = std::fopen(partial.c_str(), "wb");
        bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
        if (f && std::fclose(f) != 0) ok = false;
        if (!ok || std::rename(partial.c_str(), path.c_str()) != 0) {
            std::remove(partial.c_str());
            std::fprintf(stderr, "make_ring_track: cannot write %s\n", path.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_ring_track: %s\n", e.what());
        return 1;
    }
    std::printf("make_ring_track: wrote %s (%ld walls, seed %llu%s%s)\n", path.c_str(), walls, seed,
                dense          ? ", dense ring"
                : length > 0.0 ? ", long walls"
                               : "",
                hard ? ", hard cases" : "");
    return 0;
}
