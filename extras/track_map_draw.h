// A track's plan drawn into a rectangle of a caller's RGB picture: the area
// fitted to it whole, +y up, +x right, the same scale both ways; the walls
// (those that mark a finding over a wider band of its colour), the path
// driven, coloured by speed (blue standing, through green, to red at full
// speed), the start gate as a chequered line, the start (0, 1) and an arrow
// along its heading, and each wall's line in the track file beside it where
// the wall is drawn long enough to read it and nothing else is there.
// Whatever lies outside the area is cut off at its edge.
#pragma once
#include <vector>

#include "extras/laps.h"
#include "extras/track_map_picture.h"
#include "extras/track_map_view.h"

enum class WallMark { none, warning, error };

struct PlanWall {
    LayoutWall wall;
    MapRgb colour;
    WallMark mark = WallMark::none;
};

struct Plan {
    std::vector<PlanWall> walls;
    std::vector<TracePoint> path;
    StartGate gate;
    bool line_numbers = true;
};

constexpr MapRgb error_colour{235, 40, 40}, warning_colour{255, 176, 0};

struct PlanBox {
    int left, top, width, height;
};

// Returns the scale: pixels to an eighth of a unit.
double draw_plan(RgbPicture& picture, PlanBox box, const MapArea& area, const Plan& plan);

// Whether any of the segment lies in the area.
bool in_area(const MapArea& area, double x1, double y1, double x2, double y2);
