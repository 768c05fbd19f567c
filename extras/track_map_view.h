// Which part of a track's plan to draw, and how big a scale bar to give it.
//
// The whole plan holds every wall, the start (0, 1) and the driven path.
// One wall far out would shrink the rest to a dot: when leaving out the
// walls that reach farthest from the start, at most a quarter of them,
// makes what is left at least 32 times smaller, the view is fitted to what
// is left (the start and the path always stay in it), again while that
// holds, with a little room around it. Lengths are taken in eighths of a
// unit, so walls anywhere in the doubles' range give finite spans.
#pragma once
#include <string>
#include <vector>

#include "extras/trace_file.h"
#include "extras/track_layout.h"

struct MapArea {
    double x0, y0, x1, y1;   // x0 < x1, y0 < y1
};

struct MapView {
    MapArea area;
    std::vector<std::size_t> left_out;   // indices of the walls zoomed out of it, nearest first
};

// The start and every wall and path point, as they are.
MapArea whole_plan(const std::vector<LayoutWall>& walls, const std::vector<TracePoint>& path);

// The whole plan, or the start's area when far walls would shrink it to a dot.
MapView choose_map_view(const std::vector<LayoutWall>& walls, const std::vector<TracePoint>& path);

// --map-area's "X0,Y0,X1,Y1": four finite numbers, the corners in either
// order, neither side of no length. False with a message that says what to give.
bool parse_map_area(const std::string& text, MapArea& area, std::string& error);

// The scale bar: 1, 2 or 5 times a power of ten units, the longest such
// length within limit_8 (in eighths of a unit), and its label: "20 units",
// "0.005 units", "1 unit", and in engineering notation outside 0.001 to
// 999,999: "20e150 units", "500e-9 units".
struct ScaleBar {
    double eighths;   // the bar's length in eighths of a unit
    std::string label;
};
ScaleBar scale_bar(double limit_8);
