// The files the game reads to play a track: the track file, every picture
// its texture lines name (read as the loader reads them, up to a line it
// would refuse), and the hoverpad's pictures, hoverpad.pcx. A run refuses an
// output that would write over one of them.
#pragma once
#include <string>
#include <vector>

// Those of the track in dir ("" for the current directory), each named in dir.
std::vector<std::string> track_files(const std::string& dir);
