// The menu's world table from a hoverpad-server (docs/server.md): GET
// /api/tracks/NAME/laps for the table, GET /api/laps/ID/ghost for an entry's
// lap, kept as a ghost file in the data folder (world/lap-ID.ghost) for
// --ghost. The server's answers are untrusted: the table is read by a strict
// reader (fuzzed, fuzz/world_table_fuzz.cpp), the ghost by the ghost file's,
// and a lap driven on a track file other than the chosen one is refused.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/host/menu/world_table.h"
#include "platform/host/run/options.h"

// The most entries asked for: what the menu's page shows.
constexpr int world_table_entries = 9;
// How long a fetch waits to connect, and for each read.
constexpr int world_fetch_seconds = 5;

// Parses the table's JSON, [{"rank": N, "player": S, "time": S, "id": N, ...}, ...],
// members it does not know passed over; false with what is wrong and where.
bool parse_world_table(const std::string& json, std::vector<WorldEntry>& entries, std::string& error);

// The digest a `# track file DIGEST` comment line of a ghost names, or "".
std::string ghost_track_file(const std::string& ghost_text);

// The name the server knows a menu's track by: an installed track's name,
// else the one the run was started on (submitted_track_name's rule, for its folder).
std::string world_track_name(const Options& options, const MenuTrack& track);

// The table of the server at options.submit; null when the run has none.
std::unique_ptr<WorldTable> make_server_world_table(const Options& options);
