// The editor's centre-line tool: the points the maker clicks on the plan,
// the way's width and the bends' radius, written as the centre line
// hoverpad-track-from reads (tools/centre_line.h: width, the textures,
// radius, one 'to' a point, close), and the walls that tool's own code lays
// from it, which take the place of the track's walls.
#pragma once
#include <string>
#include <vector>

#include "extras/editor_edits.h"
#include "extras/editor_track.h"

// The centre line's text; left and right are the track's textures (from 1)
// for the two sides. Numbers are written in thousandths, as the tool reads
// them (decimal_point's places).
std::string circuit_centre_line(const EditorTrack& track, double width, double radius, int left, int right,
                                const std::vector<PlanPoint>& points);

// The walls the centre line makes, in place of track's, each side in its
// texture; false with the tool's message ("centre line:LINE: what to do")
// when it refuses the line, or the track would hold more than the game does.
bool lay_circuit(EditorTrack& track, const std::string& centre_line, int left, int right, std::string& error);
