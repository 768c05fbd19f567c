// The tracks a server serves and ranks: the installed ones (the default
// track as "default", and each folder of share/hoverpad/tracks, or of the
// source tree's tracks/ for a server run from its build tree), and each
// folder DIR/NAME holding a 'track' under --tracks DIR. A name from a
// request is only ever looked up here: no path is made from it.
#pragma once
#include <map>
#include <string>
#include <vector>

struct ServedTrack {
    std::string name, dir, description;
    std::vector<std::string> files;   // the names the game reads in dir, and 'description'
};

class ServedTracks {
public:
    // Finds the tracks; warnings (a folder with a name that cannot be served)
    // are added to warnings.
    void find(const std::vector<std::string>& extra_dirs, std::vector<std::string>& warnings);
    void add(const std::string& name, const std::string& dir);

    const ServedTrack* get(const std::string& name) const;
    const std::map<std::string, ServedTrack>& all() const { return tracks_; }

private:
    std::map<std::string, ServedTrack> tracks_;
};
