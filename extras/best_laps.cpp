#include "extras/best_laps.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <cstring>

#include "assets/track.h"
#include "platform/host/run/track_dirs.h"
#include "extras/ghost_file.h"
#include "platform/host/files/atomic_file.h"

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

bool keep_best_lap(const std::string& path, unsigned long long frames, const std::string& text,
                   std::vector<TracePoint>& kept, std::string& error) {
    kept.clear();
    if (!make_parent_dirs(path, error)) return false;
    const std::string lock_path = path + ".lock";
    int lock = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    int locked = lock < 0 ? -1 : flock(lock, LOCK_EX);
    while (locked != 0 && lock >= 0 && errno == EINTR) locked = flock(lock, LOCK_EX);
    if (locked != 0) {
        error = lock_path + ": cannot be locked: " + std::strerror(errno);
        if (lock >= 0) close(lock);
        return false;
    }
    // A kept file that no longer reads was said when the run started; a lap takes its place.
    std::vector<TracePoint> lap;
    std::string unread;
    bool better_kept = access(path.c_str(), F_OK) == 0 && read_ghost(path, lap, unread) && lap.size() <= frames;
    bool written = better_kept || write_ghost(path, text, error);
    if (better_kept) kept = std::move(lap);
    close(lock);   // and with it the lock
    return written;
}
