// Laps of the game's own drive, watched from outside it: the start gate,
// the rule that counts a lap, and lap times in the game's frames.
//
// The gate is the segment through the start (0, 1) across the start
// heading (+y): along y = 1, out to the nearest wall check_intersect finds
// from the start on each side (50 units when none is within 1,000).
// Crossings are counted with their sign: a crossing towards +y adds one,
// one back takes one away. A lap ends on the forward crossing that takes
// the count above the highest it has reached, provided the hoverpad has been
// farther from the start than the gate is wide since the last lap: driving
// back and forth over the gate, spinning on it or crossing it backwards
// never counts, and a ring, a closed circuit or a figure of eight counts
// one lap a loop. The first lap is timed from frame 1.
#pragma once
#include <string>
#include <vector>

#include "common/records.h"

struct StartGate {
    double left, right;   // x of its ends, left < 0 < right, at y = 1
};

StartGate start_gate(const Wall* walls, int count);

struct LapRule {
    StartGate gate;
    double far;   // the distance from the start a lap must reach
    bool ahead = true;   // the side of the gate's line: the start counts as just past it
    long long crossings = 0, highest = 0;
    bool been_far = false;
};

LapRule lap_rule(const StartGate& gate);

// One frame's move from (x0, y0) to (x1, y1): true when it ends a lap.
bool lap_step(LapRule* rule, double x0, double y0, double x1, double y1);

// The game's clock: 1,193,182 / 65,536 frames a second.
// "M:SS.ss", the hundredths cut, not rounded.
std::string race_time(unsigned long long frames);
