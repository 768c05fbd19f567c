// Checking a track as the game reads it: the file 'track' in the current
// directory through the track loader's own line reader, words and refusals,
// every picture it names and the sprite sheet hoverpad.pcx; what the text
// shows as a whole (extras/track_text.h) and, for a track the game loads as
// meant, its layout (extras/track_layout.h). Every finding, not only the first:
//   track:LINE: error: ...     the game refuses the track there
//   track:LINE: warning: ...   the game plays it, though hardly as meant
//   NAME: warning: ...         a picture the game would load wrongly
// An error is exactly a refusal of the loader, so the check fails exactly
// when the game would not start; a track the hoverpad cannot drive off is
// a warning that says so. Past the end of the file the game reads on from
// what its line buffer held; the check follows it there up to the first
// error.
#pragma once
#include <string>
#include <vector>

struct TrackFinding {
    std::string file;   // "track", or a picture's name
    long line;   // 0 when the finding is about the file as a whole
    bool error;
    std::string text;
};

std::vector<TrackFinding> track_findings();

// Prints the findings, every file named after shown_dir ("" for here), then a
// summary line; returns 1 when there is an error, else 0.
int check_track(const std::string& shown_dir);
