/*
 * Replays a demo and judges the one lap asked for. verify_lap first asks the replay worker, if it
 * may use one; when that gives no decision it runs the game in a private folder, and reads the lap
 * lengths from its output and the ghost from its trace. Either way a completed replay ends in
 * lap_verdict, which needs the lap lengths and a function giving the ghost. A 422 puts the refusal
 * on the demo, a 500 on the server, and a 201 comes with frames and ghost filled in.
 */
#include "server/verify.h"

#include <ftw.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

#include "extras/best_laps.h"
#include "extras/ghost_file.h"
#include "extras/laps.h"
#include "extras/trace_file.h"

namespace {

// A private folder, removed with what is in it when the verification ends.
struct WorkFolder {
    std::string path;
    explicit WorkFolder(const std::string& under) {
        std::string pattern = under + "/hoverpad-verify-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        // mkdtemp writes the chosen name over the X's, hence the writable copy with its own
        // terminator. On failure path stays empty, which the caller has to check and the
        // destructor takes as nothing to remove.
        if (mkdtemp(name.data())) path = name.data();
    }
    ~WorkFolder() {
        if (path.empty()) return;
        // FTW_DEPTH gives a folder's contents before the folder, which remove could not delete
        // while it is full; FTW_PHYS keeps the walk from following symbolic links. A failed remove
        // returns nonzero, which ends the walk.
        nftw(
            path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return std::remove(p); }, 8,
            FTW_DEPTH | FTW_PHYS);
    }
};

bool write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Flushed before the result is taken, so a failed write of buffered text, as on a full disk,
    // is seen here.
    return static_cast<bool>(out.flush());
}

// The laps' frames from the race layer's "lap K: M:SS.ss (F frames)" lines.
std::vector<unsigned long long> lap_frames(const std::string& out) {
    std::vector<unsigned long long> laps;
    std::size_t at = 0;
    while (at < out.size()) {
        std::size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(at, end - at);
        at = end + 1;
        unsigned long k = 0;
        unsigned long long frames = 0;
        char time[32];
        // A line counts only if its number is the next expected: after laps 1 and 2, a second "lap
        // 2" or a "lap 4" is passed over. %31s leaves room in time for the terminator.
        if (std::sscanf(line.c_str(), "lap %lu: %31s (%llu frames)", &k, time, &frames) == 3 && k == laps.size() + 1)
            laps.push_back(frames);
    }
    return laps;
}

// The game's message about the demo, its private path replaced by "demo".
std::string demo_message(std::string err, const std::string& path) {
    for (std::size_t at; (at = err.find(path)) != std::string::npos;) err.replace(at, path.size(), "demo");
    if (err.compare(0, 10, "hoverpad: ") == 0) err.erase(0, 10);
    while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.pop_back();
    std::size_t newline = err.find('\n');
    if (newline != std::string::npos) err.erase(newline);
    return err.empty() ? "the demo is not a key script" : err;
}

}   // namespace

std::string lap_ghost_text(const std::vector<TracePoint>& lap, const std::string& track,
                           const std::string& track_file) {
    std::vector<std::string> comments = {
        "hoverpad ghost: a lap of " + std::to_string(lap.size()) + " frames (" + race_time(lap.size()) + ")",
        "track " + track};
    if (!track_file.empty()) comments.push_back("track file " + track_file);
    return ghost_text(comments, lap);
}

std::string lap_ghost(const std::string& trace, unsigned long long first, unsigned long long frames,
                      const std::string& track, const std::string& track_file) {
    std::vector<TracePoint> points, lap;
    std::string error;
    if (!parse_trace(trace, "trace", points, error)) return "";
    for (const TracePoint& p : points) {
        // first is the number of frames driven before the lap. With first 500 and frames 300,
        // points 501 to 800 are kept and renumbered 1 to 300.
        if (p.frame <= first || p.frame > first + frames) continue;
        TracePoint q = p;
        q.frame = p.frame - first;
        // A gap, a repeat or a disorder in the trace makes the number differ from the next one
        // due; no ghost is given then, rather than a broken one.
        if (q.frame != lap.size() + 1) return "";
        lap.push_back(q);
    }
    // Catches a trace that stops before the lap does.
    if (lap.size() != frames) return "";
    return lap_ghost_text(lap, track, track_file);
}

// lap counts from 1 and must be at least that, as lap - 1 indexes laps. For laps of 500, 300 and
// 400 frames and lap 2, first is 500 and v.frames 300. ghost is called only once the lap is known
// to exist, and an empty result from it means failure.
Verdict lap_verdict(const std::vector<unsigned long long>& laps, int lap, const ServedTrack& track,
                    const std::function<std::string(unsigned long long, unsigned long long)>& ghost) {
    Verdict v;
    if (laps.size() < static_cast<std::size_t>(lap)) {
        v.status = 422;
        v.reason = "the demo ends before lap " + std::to_string(lap) + " (it drives " + std::to_string(laps.size()) +
                   (laps.size() == 1 ? " lap" : " laps") + " of '" + track.name + "')";
        return v;
    }
    unsigned long long first = 0;
    for (int i = 0; i + 1 < lap; ++i) first += laps[static_cast<std::size_t>(i)];
    v.frames = laps[static_cast<std::size_t>(lap - 1)];
    if ((v.ghost = ghost(first, v.frames)).empty()) {
        v.status = 500, v.reason = "the replay's trace does not hold the lap";
        return v;
    }
    v.status = 201;
    return v;
}

Verdict verify_lap(const VerifyOptions& options, const ServedTrack& track, const std::string& demo, int lap,
                   ReplayWorker* worker) {
    Verdict v;
    if (worker && !options.full_replays) {
        ReplayAnswer a = worker->replay({track.dir, track.name, demo, lap, options.max_frames});
        // The worker's ghost is taken as that of the lap already, so the function ignores the
        // range it is given.
        if (a.kind == ReplayAnswer::replayed)
            return lap_verdict(a.laps, lap, track, [&a](unsigned long long, unsigned long long) { return a.ghost; });
        if (a.kind == ReplayAnswer::too_long) {
            v.status = 422, v.reason = "the demo took too long to replay";
            return v;
        }
        // The game decides: a demo the motion replay hands back, or one a
        // worker failed on (which is said: it should not happen).
        if (a.kind == ReplayAnswer::failed)
            std::fprintf(stderr, "hoverpad-server: %s; the game replays the lap\n", a.why.c_str());
    }
    WorkFolder work(options.work_dir);
    if (work.path.empty()) {
        v.status = 500, v.reason = "no private folder for the replay could be made in " + options.work_dir;
        return v;
    }
    std::string keys = work.path + "/demo.keys", trace = work.path + "/lap.trace";
    if (!write_file(keys, demo)) {
        v.status = 500, v.reason = "the demo could not be written for the replay";
        return v;
    }
    std::vector<std::string> argv = {options.game, "--headless",
                                     "--keys",     keys,
                                     "--laps",     std::to_string(lap),
                                     "--frames",   std::to_string(options.max_frames),
                                     "--trace",    trace,
                                     "--dir",      track.dir};
    // Nothing of the server's user: no config, no data folder of theirs.
    std::vector<std::string> env = {"HOME=" + work.path, "XDG_DATA_HOME=" + work.path + "/data",
                                    "XDG_CONFIG_HOME=" + work.path + "/config", "LC_ALL=C"};
    if (const char* asan = std::getenv("ASAN_OPTIONS")) env.push_back(std::string("ASAN_OPTIONS=") + asan);
    ChildResult run = run_child(argv, work.path, env, options.limits);
    if (!run.started) {
        v.status = 500, v.reason = "the game could not be started for the replay";
        return v;
    }
    // Looked at before the general signal test below, which would make a 500 of a child killed for
    // its CPU time.
    if (run.timed_out || run.signal == SIGXCPU) {
        v.status = 422, v.reason = "the demo took too long to replay";
        return v;
    }
    if (run.exit_status == 2) {
        v.status = 422, v.reason = "the demo is malformed: " + demo_message(run.err, keys);
        return v;
    }
    if (run.signal != 0 || run.exit_status != 0) {
        v.status = 500, v.reason = run.exit_status == 1
                                       ? "the track '" + track.name + "' does not load on this server"
                                       : "the replay ended with status " + std::to_string(run.exit_status) +
                                             " signal " + std::to_string(run.signal);
        return v;
    }
    std::string text, error;
    // An unreadable trace is not refused here: with empty text lap_ghost has no points to use, so
    // lap_verdict can still answer 422 for a demo that is too short, and otherwise gives the 500.
    if (!read_text_file(trace, "a trace", trace_size_limit, text, error)) text.clear();
    return lap_verdict(lap_frames(run.out), lap, track, [&](unsigned long long first, unsigned long long frames) {
        return lap_ghost(text, first, frames, track.name, track_file_digest(track.dir + "/track"));
    });
}
