// The best lap of each track, kept between runs in $XDG_DATA_HOME/hoverpad/
// (~/.local/share/hoverpad/ when XDG_DATA_HOME is unset or not absolute) as
// a ghost file (extras/ghost_file.h) named for the track: best-DIGEST.ghost,
// DIGEST 16 hex digits of a 64-bit FNV-1a over the track file and the
// pictures as the game loaded them (the textures and hoverpad frames), so
// an edited track or picture starts with no best.
#pragma once
#include <string>

#include "game/game.h"

// The digest of the track in the current directory, loaded into game.
std::string track_digest(const Game* game);

// Where the best lap of that track is kept, or "" when neither
// XDG_DATA_HOME nor HOME says where.
std::string best_lap_path(const std::string& digest);
