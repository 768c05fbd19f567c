// The walls of a track file for its plan, each with its line in the file:
// read line by line as the loader reads them (assets/track_reader.h), so a
// track the game loads gives exactly the game's walls, in its order. Unlike
// the loader the reading goes on past a record the game refuses, so a
// refused track can still be drawn: a wall with an end that is no finite
// number is left out, one with a texture number outside 1 to T is kept as
// read. It stops where the file has ended and a record read from what the
// line buffer still held is refused: nothing after that is in the file.
#pragma once
#include <vector>

#include "extras/track_layout.h"

struct MapWalls {
    bool opened = false;
    int textures = 0;   // T as read, saturated to 16 bits; 0 for less
    std::vector<LayoutWall> walls;   // tex as read, which may be outside 1 to T
};

MapWalls read_map_walls(const char* filename);
