// What the walls of a track that reads well do to the hoverpad and the
// view, as a track maker relies on: walls of no length or twice over, walls
// so far out that the game's squared distances overflow, a start the
// hoverpad cannot drive off, walls nearer the start than the camera, gaps
// and posts it slips through, overlapping walls of two textures, walls that
// do not close round the start, and walls long enough to make a frame cost
// many times the default track's. The game plays all of these: warnings.
#pragma once
#include <string>
#include <vector>

struct LayoutWall {
    double x1, y1, x2, y2;
    int tex;   // from 1
    long line;   // its line in the track file
};

struct LayoutFinding {
    long line;
    std::string text;
};

// count_line: the line of the wall count, where findings about all the
// walls go. Findings in the order of the checks, not by line.
std::vector<LayoutFinding> layout_findings(const std::vector<LayoutWall>& walls, long count_line);
