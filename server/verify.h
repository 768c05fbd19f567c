// Proving a lap: the demo is replayed on the track, and lap K's frames are
// those the game's race layer counts ("lap K: M:SS.ss (F frames)"), its
// path the trace's lines of that lap. The replay is the motion replay in a
// worker process (replay_worker.h), bit for bit the game's; what it hands
// back, and every lap with full_replays, is replayed by the game itself, the
// hoverpad binary run headless in a child process (held to limits, in a
// private temporary folder, killed on timeout). Whatever a client claims is
// never read here.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "extras/trace_file.h"
#include "server/child_process.h"
#include "server/replay_worker.h"
#include "server/served_tracks.h"

struct VerifyOptions {
    std::string game;   // the hoverpad binary
    std::string work_dir;   // where the private folders are made
    ChildLimits limits;
    unsigned long long max_frames = 100000;   // a demo is replayed this far at most
    bool full_replays = false;   // every lap by the game in a child process
    WorkerOptions worker;   // the motion replay's workers
};

struct Verdict {
    int status = 0;   // 201 a lap, 422 refused (reason), 500 the server's own fault
    std::string reason;
    unsigned long long frames = 0;
    std::string ghost;   // the lap as a ghost file (extras/ghost_file.h)
};

// worker: the motion replay's (null: the game's replay alone).
Verdict verify_lap(const VerifyOptions& options, const ServedTrack& track, const std::string& demo, int lap,
                   ReplayWorker* worker = nullptr);

// The verdict of a replay that drove these laps (up to lap, at least);
// ghost(first, frames) is the ghost file of lap's frames, first + 1 to
// first + frames of the run ("" when the replay does not hold them).
Verdict lap_verdict(const std::vector<unsigned long long>& laps, int lap, const ServedTrack& track,
                    const std::function<std::string(unsigned long long, unsigned long long)>& ghost);

// The ghost file of a lap: comment lines (the track's name, and the digest
// of the track file it was driven on, `# track file DIGEST` as best_laps.h
// has it, so a player racing it on another file is told), then the trace
// lines of frames first + 1 to first + frames of trace, renumbered from 1;
// "" when the trace does not hold them.
std::string lap_ghost(const std::string& trace, unsigned long long first, unsigned long long frames,
                      const std::string& track, const std::string& track_file = "");
// The ghost file of a lap's frames, numbered from 1.
std::string lap_ghost_text(const std::vector<TracePoint>& lap, const std::string& track,
                           const std::string& track_file = "");
