// The best lap of each track, kept between runs in $XDG_DATA_HOME/hoverpad/
// (~/.local/share/hoverpad/ when XDG_DATA_HOME is unset or not absolute) as
// a ghost file (extras/ghost_file.h) named for the track: best-DIGEST.ghost,
// DIGEST 16 hex digits of a 64-bit FNV-1a over the track file and the
// pictures as the game loaded them (the textures and hoverpad frames), so
// an edited track or picture starts with no best.
//
// Runs side by side (two windows, a long evening of play) keep their laps in
// turn: a run reads the kept lap again under a lock before it replaces it, so
// a worse lap never takes the place of a better one kept since it started.
#pragma once
#include <string>
#include <vector>

#include "extras/trace_file.h"
#include "game/game.h"

// The digest of the track in the current directory, loaded into game.
std::string track_digest(const Game* game);

// The digest of a track file alone (the same FNV-1a over its bytes), "" when
// it cannot be read: a kept lap names it (`# track file DIGEST`), so the
// menu finds a track's best without loading its pictures. No path is
// written: a kept lap goes into a shared package as it is.
std::string track_file_digest(const std::string& path);

// The best lap kept for the track in dir, "M:SS.ss", or "": the fastest of
// the kept laps that name the digest its track file has now (a track of the
// same file with other pictures shares it in the menu; the race itself
// tells them apart).
std::string kept_best_of(const std::string& dir);

// Where the best lap of that track is kept, or "" when neither
// XDG_DATA_HOME nor HOME says where.
std::string best_lap_path(const std::string& digest);

// Keeps the lap of `frames` frames, whose ghost file is text, at path unless
// the lap kept there is as good or better; that lap then goes to kept (else
// kept is left empty). The lap kept is read and replaced holding an flock on
// PATH.lock beside it, which every run takes for it. False with a message
// naming the file when the lap is to be kept and cannot be.
bool keep_best_lap(const std::string& path, unsigned long long frames, const std::string& text,
                   std::vector<TracePoint>& kept, std::string& error);
