// hoverpad --menu from its first picture to Quit: the menu, then each race
// the menu starts (the machine switched on afresh for it, in the chosen
// track's directory), its results, and the menu again. The menu's choices
// are written back to the config file the run read, entry by entry, when
// the run has a window. The race itself is the caller's: the game and the
// extras live above the hosts.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/host/menu/world_table.h"
#include "platform/host/run/power.h"

// What a race leaves for the front door: the results page's lines (none:
// no page) and the track's best lap now ("" for none).
struct RaceReport {
    std::vector<std::string> results;
    std::string best;
};

// Runs one race on the run as start_race set it up; returns its exit status.
using RaceFunction = std::function<int(Run& run, RaceReport& report)>;

// The best lap kept for the track in a directory, "M:SS.ss" or "" (the
// extras keep them: the host cannot read them itself).
using BestFunction = std::function<std::string(const std::string& dir)>;

// Returns the exit status of the last race (0 when none ran). world: the
// server's world table the menu shows (null: none).
int run_front_door(Run& run, const RaceFunction& race, const BestFunction& best = nullptr, WorldTable* world = nullptr);
