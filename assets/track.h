// The track loader: reads the plain-text track file into the caller's
// textures and walls.
//
//   line 1        T, the number of textures
//   T lines       picture name, then corners xa ya xb yb of a rectangle in it
//   next line     W, the number of walls
//   W lines       x1 y1 x2 y2 (reals), then t, the wall's texture from 1
//
// Each texture is cut out of its picture, loaded into the frame remapped to
// the palette in the registers; its pixel block comes from the far heap and
// belongs to the caller. So do the arrays of T textures and W walls, taken
// from the far heap as each count is read (null for a count of 0 or less);
// free_level gives all of it back. Lines are read into a 100-byte buffer: a longer
// line is read in pieces, and a line missing at the end of the file is what
// the buffer held before. Prints "Loading textures " and a "." a texture.
//
// Returns 1 when the whole file was read. Returns 0 after a one-line
// message when the file cannot be opened, a block cannot be had, or the file
// asks for more textures or walls than the limits below,
// a texture number outside 1 to T, a rectangle outside the 320x200 frame or
// a wall end that is not a finite number; the content messages name the
// file and its line ("track:5: ..."); a record refused on a line past the
// end of the file says so ("track:5: the file ends before wall 2 of 2").
// After a failure the textures before the failing one keep their blocks;
// the others' pixels are null.
#pragma once
#include <cstdint>

#include "common/records.h"

// The most a track may hold: 255 textures and 32,767 walls (the wall count
// is a 16-bit word), or with the original's limits 10 and 200.
constexpr int track_texture_limit = 255, track_wall_limit = 32767;
constexpr int original_texture_limit = 10, original_wall_limit = 200;
struct TrackLimits {
    int textures, walls;
};
// The limits load_level holds tracks to; the raised ones unless set.
void set_track_limits(TrackLimits limits);
TrackLimits track_limits();

// The line reader's buffer; a word can be as long as a line.
constexpr int track_line_size = 100;

extern std::int16_t num_textures, num_walls;   // T and W as read

// Takes the first word of line into word and drops it, with the separators
// before it, from line; line then begins with the separator that ended the
// word. Only space and line feed separate (a tab is part of a word). word
// must have room for strlen(line) + 1 bytes.
void nextword(char* line, char* word);

std::int16_t load_level(Texture** textures, Wall** walls, const char* filename);

// Gives back the pixel blocks of textures 0 to num_textures - 1 and both
// arrays, as load_level left them (after a failure too); nulls the pointers.
void free_level(Texture** textures, Wall** walls);
