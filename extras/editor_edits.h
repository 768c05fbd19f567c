// What the editor does to a track, each a step on its own: an end point
// moved (with the ends that meet it, or alone), a wall added, split in two
// or taken away, a wall given another texture, a texture line added. Each
// returns false and leaves the track as it was when it cannot be done
// (a wall that is not there, the limits of the game). Points the maker puts
// down are decimals of three places at most (decimal_point): the file says
// them in a few digits and reads them back exactly.
#pragma once
#include "extras/editor_track.h"

struct PlanPoint {
    double x, y;
};

// The nearest decimal of three places to each coordinate.
PlanPoint decimal_point(PlanPoint p);

// An end of a wall: 0 is (x1, y1), 1 is (x2, y2).
struct WallEnd {
    int wall, end;
};

// End `end` of wall k, and with joint every other end at exactly the same
// place (the corner it makes with them): what a drag of it takes along.
// Empty when there is no such end.
std::vector<WallEnd> ends_at(const EditorTrack& track, int k, int end, bool joint);

// Where a dragged point lands: the nearest end point within reach that is
// not one of those dragged, else the nearest grid point when grid > 0 (a
// whole number of thousandths), else decimal_point.
PlanPoint snap_point(const EditorTrack& track, PlanPoint p, double grid, double reach,
                     const std::vector<WallEnd>& dragged);

// Those ends to `to`; false for an end that is not there.
bool move_ends(EditorTrack& track, const std::vector<WallEnd>& ends, PlanPoint to);
// A wall at the end of the list; false when it would be one beyond the
// limit or its texture is not there. Its ends as given.
bool add_wall(EditorTrack& track, const EditorWall& wall);
// Wall k becomes two, k from its first end to `at` and k + 1 from `at` to
// its second end, the same texture; false when `at` is one of its ends.
bool split_wall(EditorTrack& track, int k, PlanPoint at);
bool delete_wall(EditorTrack& track, int k);
bool set_wall_texture(EditorTrack& track, int k, int tex);
// A texture line at the end; false at the limit, or for a rectangle outside
// the 320 x 200 picture or a picture name that is not one plain word.
bool add_texture(EditorTrack& track, const EditorTexture& texture);
