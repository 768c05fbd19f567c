/*
 * Names kept laps by hash, finds a track's fastest one, and replaces a kept lap when a quicker one
 * comes. track_digest feeds the track file and then the loaded pictures through one Fnv, and
 * best_lap_path turns the digest into a file name. kept_best_of works without loaded pictures: it
 * matches track_file_digest against the comment lines inside the ghosts. keep_best_lap compares
 * and writes under one lock, so both must stay between flock and close.
 */
#include "extras/best_laps.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "assets/track.h"
#include "extras/ghost_file.h"
#include "extras/laps.h"
#include "platform/host/files/atomic_file.h"
#include "platform/host/run/track_dirs.h"

namespace {

// The state carries over from one add to the next, so the order of the calls is part of the
// digest: changing it would orphan the laps already kept.
struct Fnv {
    std::uint64_t h = 14695981039346656037ull;
    void add(const void* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) h = (h ^ static_cast<const std::uint8_t*>(data)[i]) * 1099511628211ull;
    }
    // The sizes low byte first on every CPU: the digest names a file that
    // may be carried to another machine, a big-endian one too.
    void add(const Texture& t) {
        for (std::int16_t v : {t.width, t.height}) {
            // A width of 320 is 0x0140 and goes in as 0x40, then 0x01.
            auto u = static_cast<std::uint16_t>(v);
            std::uint8_t bytes[2] = {static_cast<std::uint8_t>(u & 0xff), static_cast<std::uint8_t>(u >> 8)};
            add(bytes, sizeof bytes);
        }
        // The size is hashed even when there are no pixels. The cast comes before the product, so
        // the multiplication is done in size_t.
        if (t.pixels && t.width > 0 && t.height > 0) add(t.pixels, static_cast<std::size_t>(t.width) * t.height);
    }
};

}   // namespace

namespace {

bool add_file(Fnv& fnv, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buffer[65536];
    // The block size does not affect the result, since the hash takes one byte at a time.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) fnv.add(buffer, n);
    std::fclose(f);
    return true;
}

// Zero-padded to 16 digits, plus the closing null.
std::string hex(std::uint64_t h) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

}   // namespace

std::string track_file_digest(const std::string& path) {
    Fnv fnv;
    return add_file(fnv, path) ? hex(fnv.h) : "";
}

std::string kept_best_of(const std::string& dir) {
    const std::string file_digest = track_file_digest(dir + "/track");
    // Any digest would do here: only the folder in front of the last slash is used.
    const std::string folder = best_lap_path("0");
    if (file_digest.empty() || folder.empty()) return "";
    const std::string kept_dir = folder.substr(0, folder.rfind('/'));
    DIR* d = opendir(kept_dir.c_str());
    if (!d) return "";
    unsigned long long best = 0;
    int looked = 0;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        // The size test keeps size() - 6 from wrapping on the bare name "best-". The suffix test
        // also passes over the .lock files.
        if (name.rfind("best-", 0) != 0 || name.size() < 6 || name.compare(name.size() - 6, 6, ".ghost") != 0) continue;
        if (++looked > 10000) break;
        // The comments at the top say it all; the frames are not read.
        std::FILE* f = std::fopen((kept_dir + "/" + name).c_str(), "rb");
        if (!f) continue;
        char line[4200];
        bool same = false;
        unsigned long long frames = 0;
        for (int n = 0; n < 8 && std::fgets(line, sizeof line, f) && line[0] == '#'; ++n) {
            std::string l(line);
            l = l.substr(0, l.find_last_not_of("\r\n") + 1);
            if (l == "# track file " + file_digest) same = true;
            // A line that does not match leaves frames as it was, so the two comments may come in
            // either order.
            std::sscanf(l.c_str(), "# hoverpad ghost: a lap of %llu frames", &frames);
        }
        std::fclose(f);
        if (same && frames > 0 && (best == 0 || frames < best)) best = frames;
    }
    closedir(d);
    return best ? race_time(best) : "";
}

std::string track_digest(const Game* game) {
    Fnv fnv;
    add_file(fnv, "track");
    for (int i = 0; game->textures && i < num_textures; ++i) fnv.add(game->textures[i]);
    for (const Texture& t : game->sprite_frames) fnv.add(t);
    return hex(fnv.h);
}

std::string best_lap_path(const std::string& digest) {
    std::string dir = user_data_dir();
    return dir.empty() ? "" : dir + "/best-" + digest + ".ghost";
}

bool keep_best_lap(const std::string& path, unsigned long long frames, const std::string& text,
                   std::vector<TracePoint>& kept, std::string& error) {
    kept.clear();
    if (!make_parent_dirs(path, error)) return false;
    // The lock has a file of its own, because a lock on the ghost would stay with the old file if
    // a new one took its name.
    const std::string lock_path = path + ".lock";
    int lock = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    int locked = lock < 0 ? -1 : flock(lock, LOCK_EX);
    while (locked != 0 && lock >= 0 && errno == EINTR) locked = flock(lock, LOCK_EX);
    if (locked != 0) {
        // The message is built before close, which may change errno.
        error = lock_path + ": cannot be locked: " + std::strerror(errno);
        if (lock >= 0) close(lock);
        return false;
    }
    // A kept file that no longer reads was said when the run started; a lap takes its place.
    std::vector<TracePoint> lap;
    std::string unread;
    // The tests run in this order, so lap is filled before its size counts. A tie keeps the old
    // lap: 1800 points stay against 1800 frames but give way to 1799.
    bool better_kept = access(path.c_str(), F_OK) == 0 && read_ghost(path, lap, unread) && lap.size() <= frames;
    bool written = better_kept || write_ghost(path, text, error);
    if (better_kept) kept = std::move(lap);
    close(lock);   // and with it the lock
    return written;
}
