// The plan of a track as a PNG (hoverpad --map OUT.png): the track in the
// current directory read as the game reads it, each wall in the mean colour
// of its texture as the game shows it, the start gate, the start and its
// heading, a scale bar, with --trace the path driven, and the findings of
// --check marked on their walls (errors red, warnings amber) or listed
// under the plan. The view is --map-area's, or the whole plan unless far
// walls would shrink it to a dot, when it is the start's area and standard
// error names the walls left out (extras/track_map_view.h); a wall's line
// in the track file is written beside it where it is long enough to read.
// +y is up, +x right; the longer side is 1,024 pixels.
#pragma once
#include <string>

struct MapRequest {
    std::string out, trace;
    std::string area;   // "X0,Y0,X1,Y1", "all" for the whole plan, or "" to choose
    std::string shown_dir;   // how messages name the track's directory ("" for here)
};

// Writes out (whole or not at all); returns the exit status: 0; 2 for a
// bad --map-area; 1 after a message for a bad trace, an unwritable file,
// a track that cannot be opened (nothing is drawn) and a track the game
// refuses (the loader's message on standard output; the plan is written,
// with what could be read and its errors marked).
int draw_track_map(const MapRequest& request);
