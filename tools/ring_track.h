// Ring tracks of any size, from a seed: a circuit of two rings round the
// start (an outer ring of 96 sides, radius 80, and an inner one of 32 sides,
// radius 16, both round (0, 30)) and clutter, short walls scattered behind
// the outer ring out to radius 400, up to the wall count asked for. With the
// hard cases, the walls a spatial search has to get right come first, inside
// and outside the circuit: walls on the lines x = 64k and y = 64k, walls
// through the corners of every power-of-two grid, walls of one point,
// collinear and repeated walls, walls so steep that their line is not
// their end points, walls reaching to 1e307 and beyond, and walls of
// coordinates as small as 1e-300 and subnormal ones.
//
// The same count, seed and choice give the same walls, on every machine:
// integer hashing, hundredths, and a few exact numbers. The textures are
// the default content's seven tiles, so the track needs walls1.pcx and
// walls2.pcx beside it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct RingWall {
    double x1, y1, x2, y2;
    int tex;   // from 1
};

constexpr int ring_track_circuit_walls = 128;   // the two rings

// count is at least ring_track_circuit_walls (and the hard cases with them).
std::vector<RingWall> ring_track_walls(int count, std::uint64_t seed, bool hard_cases);

// Tracks where walls are dense or long, for the index's tests and
// benchmarks, in hundredths as the ring tracks are:
//   - a dense ring: the circuit's outer ring, its inner ring cut into
//     pieces about 0.04 long (2,767 ring walls in all), and clutter walls
//     2 long behind the outer ring up to count;
//   - long walls: count walls of about the length given, their middles
//     anywhere over -500 to 500 in x and y, at any angle.
// With the hard cases, those come first after the rings (before the walls
// for long walls), and count the same.
std::vector<RingWall> dense_ring_walls(int count, std::uint64_t seed, bool hard_cases = false);
std::vector<RingWall> long_walls(int count, double length, std::uint64_t seed, bool hard_cases = false);

// The track file of those walls; every number reads back exactly.
std::string ring_track_text(const std::vector<RingWall>& walls);
