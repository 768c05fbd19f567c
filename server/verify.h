// Proving a lap: the demo is replayed on the track by the game itself, the
// hoverpad binary run headless in a child process (held to limits, in a
// private temporary folder, killed on timeout), and lap K's frames are
// those the game's race layer counts ("lap K: M:SS.ss (F frames)"), its
// path the trace's lines of that lap. Whatever a client claims is never read
// here.
#pragma once
#include <string>

#include "server/child_process.h"
#include "server/served_tracks.h"

struct VerifyOptions {
    std::string game;   // the hoverpad binary
    std::string work_dir;   // where the private folders are made
    ChildLimits limits;
    unsigned long long max_frames = 100000;   // a demo is replayed this far at most
};

struct Verdict {
    int status = 0;   // 201 a lap, 422 refused (reason), 500 the server's own fault
    std::string reason;
    unsigned long long frames = 0;
    std::string ghost;   // the lap as a ghost file (extras/ghost_file.h)
};

Verdict verify_lap(const VerifyOptions& options, const ServedTrack& track, const std::string& demo,
                   int lap);

// The ghost file of a lap: comment lines, then the trace lines of frames
// first + 1 to first + frames of trace, renumbered from 1; "" when the trace
// does not hold them.
std::string lap_ghost(const std::string& trace, unsigned long long first, unsigned long long frames,
                      const std::string& track);
