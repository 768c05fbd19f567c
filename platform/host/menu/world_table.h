// The world table of a hoverpad-server (docs/server.md), as the menu asks
// for it: the best laps of the chosen track, and an entry's lap fetched as
// a ghost file to race. The extras fetch them (game/main.cpp gives the
// front door one when the run has a server: --submit URL); the host layer
// knows no HTTP. Each fetch is bounded in time and says why it failed.
#pragma once
#include <string>
#include <vector>

#include "platform/host/menu/menu_model.h"

class WorldTable {
public:
    virtual ~WorldTable() = default;
    // The server, as the run names it (what the messages say).
    virtual std::string server() const = 0;
    // The table of the track, best first; false with the reason ("couldn't reach SERVER: ...").
    virtual bool table(const MenuTrack& track, std::vector<WorldEntry>& entries, std::string& error) = 0;
    // The entry's lap as a ghost file for that track, kept at path; false with the reason
    // (the server, the file, or a lap driven on another track).
    virtual bool ghost(const MenuTrack& track, const WorldEntry& entry, std::string& path, std::string& error) = 0;
};
