// The plan of a track as a PNG: the track in the current directory loaded by
// the game's own start-up (colour cube, loader), each wall drawn in the mean
// colour of its texture as the game shows it, the start at (0, 1) and its
// heading marked, a scale bar, and with a trace the path driven, coloured by
// speed (blue standing, through green, to red at full speed). +y is up and
// +x right; the longer side is 1,024 pixels whatever the track's size.
#pragma once
#include <string>

// Writes out (whole or not at all); returns the exit status: 0, or 1 after a
// message (the loader's on standard output, a bad trace or an unwritable
// file on standard error).
int draw_track_map(const std::string& out, const std::string& trace);
