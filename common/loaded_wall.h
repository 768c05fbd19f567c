// A wall as the track loader (load_level) stores it, for the readers that
// make the game's records of walls they read themselves (the map, the track
// check) and for the tests: the line y = slope * x + intercept only when
// x2 != x1; an upright wall's slope and intercept are `unset`, which nothing
// may read (a test poisons them with NaN to show a read).
#pragma once
#include "common/records.h"

inline Wall loaded_wall(double x1, double y1, double x2, double y2, Texture* tex = nullptr, double unset = 0.0) {
    Wall w{x1, y1, x2, y2, unset, unset, tex};
    double dx = x2 - x1;
    double dy = y2 - y1;
    if (dx != 0.0) {
        w.slope = dy / dx;
        w.intercept = y1 - w.slope * x1;
    }
    return w;
}
