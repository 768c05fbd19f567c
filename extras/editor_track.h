// The track the editor works on: its texture lines and walls as the game's
// loader reads them, the text that gives the loader exactly those values
// back, and the lines each record is on. Nothing of the game's state: the
// editor's own copy, written out whenever it changes.
#pragma once
#include <string>
#include <vector>

struct EditorTexture {
    std::string picture;   // the file the rectangle is cut from
    long corner[4];   // xa ya xb yb, as the file gave them
};

struct EditorWall {
    double x1, y1, x2, y2;
    int tex;   // from 1
};

struct EditorTrack {
    std::vector<EditorTexture> textures;
    std::vector<EditorWall> walls;
};

// Reads the track file at path through the loader's own line reader, words
// and refusals, so that the values are the ones the game plays. False with
// the loader's message ("NAME:LINE: why", NAME the shown name) where the
// game would refuse the track. With refusals, the reading goes on past
// them to show a refused track for its repair, each message added there:
// a count over the limit reads the limit's records, a rectangle outside the
// picture is held cut to its edges, a wall refused is left out; a record
// past the file's end ends it.
bool read_editor_track(const std::string& path, const std::string& shown, EditorTrack& track, std::string& error,
                       std::vector<std::string>* refusals = nullptr);

// The fewest digits that read back (strtod) as exactly v: integers as
// integers ("12", "-0"), others as %g does with the least precision that
// holds them ("0.1", "1e+300", "4.9406564584124654e-324").
std::string shortest_number(double v);

// The track file for track, one record a line in the loader's order. False,
// with a message naming the record and what to do, where the game could not
// read it back as it is: more textures or walls than the limits, a wall of
// a texture that is not there, an end that is not finite, or a line too
// long for the loader's line buffer.
bool editor_track_text(const EditorTrack& track, std::string& text, std::string& error);

// The line of the file each record is on (lines from 1, records from 0),
// and back: -1 for a line that holds none of that kind.
long texture_line(const EditorTrack& track, int i);
long wall_line(const EditorTrack& track, int k);
int texture_on_line(const EditorTrack& track, long line);
int wall_on_line(const EditorTrack& track, long line);
