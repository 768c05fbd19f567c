#include "extras/best_laps.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "assets/track.h"
#include "platform/host/run/track_dirs.h"

namespace {

struct Fnv {
    std::uint64_t h = 14695981039346656037ull;
    void add(const void* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) h = (h ^ static_cast<const std::uint8_t*>(data)[i]) * 1099511628211ull;
    }
    // The sizes low byte first on every CPU: the digest names a file that
    // may be carried to another machine, a big-endian one too.
    void add(const Texture& t) {
        for (std::int16_t v : {t.width, t.height}) {
            auto u = static_cast<std::uint16_t>(v);
            std::uint8_t bytes[2] = {static_cast<std::uint8_t>(u & 0xff), static_cast<std::uint8_t>(u >> 8)};
            add(bytes, sizeof bytes);
        }
        if (t.pixels && t.width > 0 && t.height > 0) add(t.pixels, static_cast<std::size_t>(t.width) * t.height);
    }
};

}  // namespace

std::string track_digest(const Game* game) {
    Fnv fnv;
    if (std::FILE* f = std::fopen("track", "rb")) {
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) fnv.add(buffer, n);
        std::fclose(f);
    }
    for (int i = 0; game->textures && i < num_textures; ++i) fnv.add(game->textures[i]);
    for (const Texture& t : game->sprite_frames) fnv.add(t);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv.h));
    return hex;
}

std::string best_lap_path(const std::string& digest) {
    std::string dir = user_data_dir();
    return dir.empty() ? "" : dir + "/best-" + digest + ".ghost";
}
