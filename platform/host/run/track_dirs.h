// Where the game finds its tracks. The default track is the content beside
// the binary (<prefix>/share/hoverpad, for an installed game started where
// there is no track); the other installed tracks are the directories of
// <prefix>/share/hoverpad/tracks that hold a 'track' file, each with a
// one-line 'description', or, for a binary that is not installed (run from
// its build tree), those of the source tree's tracks/ it was built from.
#pragma once
#include <string>
#include <vector>

// <prefix>/share/hoverpad when there is no track here and one there; else "".
std::string installed_content_dir();

// The directory the installed tracks are in: share/hoverpad/tracks beside the
// binary if there is one, else the source tree's tracks/.
std::string installed_tracks_dir();

struct InstalledTrack {
    std::string name;          // the directory's name
    std::string description;   // the first line of its 'description', or ""
};

// The installed tracks, by name.
std::vector<InstalledTrack> installed_tracks();

// The directory of the track NAME|DIR: an argument without a '/' that names
// an installed track is that track; anything else is a directory holding a
// track. False with a one-line message when it is neither.
bool find_track(const std::string& name_or_dir, std::string& dir, std::string& error);
