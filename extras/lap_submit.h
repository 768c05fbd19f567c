// --submit URL: after a race, the run's best lap goes to a hoverpad-server
// (docs/server.md) as its demo, the bytes the game received (what --record
// writes), with the lap's number; the server replays it and ranks the time
// it measures. Laps are sent under the player of this machine: a name and a
// secret key made the first time, kept in $XDG_DATA_HOME/hoverpad/player
// (~/.local/share/hoverpad/player), readable by the user only; the server
// keeps the key only as a hash, and takes no lap under the name without it.
#pragma once
#include <string>

#include "extras/race.h"
#include "platform/host/run/options.h"

struct PlayerIdentity {
    std::string name, key;
};

// Where the player's file is, "" when neither XDG_DATA_HOME nor HOME says.
std::string player_file_path();
// The player of this machine, the file made first if there is none (the
// name from $USER, a key of 32 random bytes); false with a message naming
// the file when it cannot be read or made.
bool player_identity(const std::string& path, PlayerIdentity& player, std::string& error);
// Parses the file's text: lines "name NAME" and "key KEY", '#' comments.
bool parse_player_file(const std::string& text, const std::string& path, PlayerIdentity& player, std::string& error);

// The name the server knows the run's track by: --track NAME, else the
// folder's name ("default" for the game's own content).
std::string submitted_track_name(const Options& options);

// POST /api/laps's body.
std::string lap_request_body(const std::string& track, const PlayerIdentity& player, const std::string& demo,
                             unsigned long long lap);

// Sends the best lap of the race (none counted: nothing sent) and says the
// answer on standard output; false when it could not be sent or was refused.
bool submit_best_lap(const RaceHook& race, const Options& options, const std::string& demo);

// The HTTP part (lap_submit_http.cpp, or lap_submit_none.cpp in a build
// without cpp-httplib): the status and body of the answer, or false with a
// message.
bool post_json(const std::string& url, const std::string& path, const std::string& body, int& status,
               std::string& answer, std::string& error);
// GET path of the server at url, waiting at most `seconds` to connect and as
// long for each read; an answer over `limit` bytes is refused.
bool get_text(const std::string& url, const std::string& path, std::size_t limit, int seconds, int& status,
              std::string& answer, std::string& error);
