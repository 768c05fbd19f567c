// Where the game finds its tracks, each by a name:
//   default    the track the game has always had: <prefix>/share/hoverpad
//              beside the binary, or the source tree's data/ for a binary
//              run from its build tree
//   installed  the directories of <prefix>/share/hoverpad/tracks (or the
//              source tree's tracks/) that hold a 'track' file
//   yours      those of $XDG_DATA_HOME/hoverpad/tracks (~/.local/share when
//              XDG_DATA_HOME is unset or not absolute), where --install puts
//              a package
// each with a one-line 'description'. Where two have one name, the first of
// default, yours, installed is the one a name plays.
#pragma once
#include <string>
#include <vector>

// <prefix>/share/hoverpad when there is no track here and one there; else "".
std::string installed_content_dir();

// The default track's directory: share/hoverpad beside the binary if it
// holds a track, else the source tree's data/.
std::string default_track_dir();

// The directory the installed tracks are in: share/hoverpad/tracks beside the
// binary if there is one, else the source tree's tracks/.
std::string installed_tracks_dir();

// $XDG_DATA_HOME/hoverpad (~/.local/share/hoverpad), or "" when neither
// XDG_DATA_HOME nor HOME says where: the player's own files (best laps, tracks).
std::string user_data_dir();
// user_data_dir()/tracks, or "".
std::string user_tracks_dir();

enum class TrackSource { default_track, yours, installed };
// "default", "yours", "installed".
const char* track_source_word(TrackSource source);

struct TrackInfo {
    std::string name;   // the directory's name ("default" for the default track)
    TrackSource source;
    std::string dir;   // the track's directory
    std::string description;   // the first line of its 'description', or ""
    bool hidden = false;   // another of the same name comes first: the name plays that one
};

// The name a server and the menu know a track by: `track` (--track's NAME)
// when it is a name, else the name of its folder dir ("default" for the
// game's own content: data/ in the source tree, share/hoverpad once installed).
std::string track_name_of(const std::string& track, const std::string& dir);

// Every track: the default one, then by name (of one name, in the order
// default, yours, installed).
std::vector<TrackInfo> all_tracks();

// A track as the command line names it (--track, --check, --pack):
// - a word without '/' is a track's name (all_tracks); only when no track
//   has that name is it the directory of that name here;
// - './NAME', or any path with '/', is a directory; a file ending in
//   .hoverpad is a package.
struct TrackChoice {
    std::string dir;   // the track's directory, or
    std::string package;   // the package file to unpack and play
    std::string note;   // a name and a directory here both fit: which was taken
};
// False with a one-line message when the argument is none of these.
bool find_track(const std::string& argument, TrackChoice& choice, std::string& error);
