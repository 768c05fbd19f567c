// A lap sent to POST /api/laps, checked before anything of it is stored or
// replayed: {"track": NAME, "player": NAME, "key": SECRET, "demo": TEXT,
// "lap": K} and, never trusted, the lap's claimed "frames" or "time". Every
// part is bounded, and names are printable: a name is what the tables show.
#pragma once
#include <cstddef>
#include <string>

#include "server/json.h"

// A request body, and a demo in it: a lap's demo is a few KB, a long one a
// few hundred.
constexpr std::size_t lap_body_limit = 512 * 1024;
constexpr std::size_t demo_size_limit = 384 * 1024;
constexpr int lap_number_limit = 1000;

struct LapRequest {
    std::string track, player, key, demo;
    int lap = 1;
    bool claims_frames = false, claims_time = false;
    long long claimed_frames = 0;
    std::string claimed_time;
};

// A player's name: 1 to 32 characters, letters, digits, space and - _ .,
// neither starting nor ending with a space.
bool player_name_ok(const std::string& name);
// A track's name as the server serves it: 1 to 64 letters, digits, - _ .,
// not starting with '.'.
bool track_name_ok(const std::string& name);
// A key: 16 to 128 letters, digits, - and _ (the client makes 43 of them).
bool player_key_ok(const std::string& key);

// Parses and checks body; false with the reason for a 422 (or 400) answer.
bool parse_lap_request(const std::string& body, LapRequest& request, std::string& error);
