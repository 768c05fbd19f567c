/*
 * Turns a track's name or path into the directory or package to play. The share directory is
 * worked out from the running binary's own path, and the HOVERPAD_SOURCE_ paths stand in where it
 * lacks what is wanted. all_tracks() gathers the default track, the player's and the installed
 * ones in that order, then marks repeated names hidden; find_track() tries that list first and the
 * file system after it. Nothing is cached: each call looks at the disk again.
 */
#include "platform/host/run/track_dirs.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#ifndef HOVERPAD_SOURCE_TRACKS
#define HOVERPAD_SOURCE_TRACKS "tracks"
#endif
#ifndef HOVERPAD_SOURCE_DATA
#define HOVERPAD_SOURCE_DATA "data"
#endif

namespace {

bool is_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_dir(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// <prefix>/share/hoverpad for the binary in <prefix>/bin, or "".
std::string share_dir() {
    char exe[4096];
    // readlink writes no terminator, so one byte is kept free for it. A failure gives "", which
    // the callers take as no share directory.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    exe[n] = '\0';
    std::string bin_dir(exe);
    // With the binary at /usr/bin/x this leaves /usr/bin, and the result is /usr/share/hoverpad.
    bin_dir.erase(bin_dir.find_last_of('/') == std::string::npos ? 0 : bin_dir.find_last_of('/'));
    // /proc/self/exe has no symbolic links left, so ".." can be taken away by hand.
    return std::filesystem::path(bin_dir + "/../share/hoverpad").lexically_normal().string();
}

std::string first_line(const std::string& path) {
    std::string line;
    std::ifstream file(path);
    std::getline(file, line);
    // A description with CRLF line ends would otherwise keep its carriage return. A file that
    // cannot be read gives "".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// The tracks in dir, one directory with a 'track' file each.
void add_tracks_in(const std::string& dir, TrackSource source, std::vector<TrackInfo>& tracks) {
    if (dir.empty()) return;
    DIR* d = opendir(dir.c_str());
    // A directory that is absent or cannot be opened adds no tracks and is no error: a player may
    // have none.
    if (!d) return;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name, path = dir + "/" + name;
        // The dot test drops "." and ".." along with hidden directories.
        if (name[0] == '.' || !is_file(path + "/track")) continue;
        tracks.push_back({name, source, path, first_line(path + "/description")});
    }
    closedir(d);
}

}   // namespace

std::string installed_content_dir() {
    // A track in the current directory wins over the installed one.
    if (is_file("track")) return "";
    std::string share = share_dir();
    return !share.empty() && is_file(share + "/track") ? share : "";
}

std::string default_track_dir() {
    std::string share = share_dir();
    return !share.empty() && is_file(share + "/track") ? share : HOVERPAD_SOURCE_DATA;
}

std::string installed_tracks_dir() {
    std::string share = share_dir();
    if (!share.empty() && is_dir(share + "/tracks")) return share + "/tracks";
    return HOVERPAD_SOURCE_TRACKS;
}

std::string user_data_dir() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::string(data) + "/hoverpad";
    if (const char* home = std::getenv("HOME"); home && home[0]) return std::string(home) + "/.local/share/hoverpad";
    return "";
}

std::string user_tracks_dir() {
    std::string data = user_data_dir();
    return data.empty() ? "" : data + "/tracks";
}

const char* track_source_word(TrackSource source) {
    switch (source) {
    case TrackSource::default_track: return "default";
    case TrackSource::yours: return "yours";
    case TrackSource::installed: return "installed";
    }
    return "";
}

std::vector<TrackInfo> all_tracks() {
    std::vector<TrackInfo> tracks;
    std::string dir = default_track_dir();
    std::string description = first_line(dir + "/description");
    tracks.push_back({"default", TrackSource::default_track, dir,
                      description.empty() ? "the track the game has always had" : description});
    add_tracks_in(user_tracks_dir(), TrackSource::yours, tracks);
    add_tracks_in(installed_tracks_dir(), TrackSource::installed, tracks);
    // The sort starts after the default track, which stays first. It must be stable: of two equal
    // names, yours then stays ahead of installed, and the pass below hides the later one.
    std::stable_sort(tracks.begin() + 1, tracks.end(),
                     [](const TrackInfo& a, const TrackInfo& b) { return a.name < b.name; });
    // Of one name, the first (by source, in the order added) is played.
    for (std::size_t i = 0; i < tracks.size(); ++i)
        for (std::size_t j = 0; j < i && !tracks[i].hidden; ++j) tracks[i].hidden = tracks[j].name == tracks[i].name;
    return tracks;
}

bool find_track(const std::string& argument, TrackChoice& choice, std::string& error) {
    choice = TrackChoice{};
    // "." and ".." hold no slash but mean directories, so they are never looked up as names.
    bool word = argument.find('/') == std::string::npos && argument != "." && argument != "..";
    if (word) {
        for (const TrackInfo& t : all_tracks()) {
            if (t.hidden || t.name != argument) continue;
            choice.dir = t.dir;
            // The name wins over a directory of that name here, so the note tells the player which
            // was taken and how to get the other.
            if (is_dir(argument))
                choice.note = "'" + argument + "' is the " +
                              (t.source == TrackSource::default_track
                                   ? std::string("default track")
                                   : std::string(track_source_word(t.source)) + " track " + t.name) +
                              " (" + t.dir + "); for the directory here, say ./" + argument;
            return true;
        }
    }
    if (is_dir(argument)) {
        choice.dir = argument;
        return true;
    }
    if (is_file(argument)) {
        constexpr const char* suffix = ".hoverpad";
        // The suffix is 9 characters long; a file called just ".hoverpad" has no name before it
        // and is not taken as a package.
        if (argument.size() > 9 && argument.compare(argument.size() - 9, 9, suffix) == 0) {
            choice.package = argument;
            return true;
        }
        // The track file itself, named where its directory is wanted.
        std::size_t slash = argument.find_last_of('/');
        // "a/b/track" gives "a/b", "track" gives "." and "/track" gives "/".
        std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : argument.substr(0, slash);
        error = "'" + argument + "' is a file: name the directory the track is in ('" + parent +
                "'), or a package (NAME.hoverpad)";
        return false;
    }
    error = "no track '" + argument + "': neither a track's name (see --list-tracks) nor a directory or a package";
    return false;
}

std::string track_name_of(const std::string& track, const std::string& dir) {
    if (!track.empty() && track.find('/') == std::string::npos) return track;
    std::string name = std::filesystem::path(dir).filename().string();
    return name == "data" || name == "hoverpad" || name.empty() ? "default" : name;
}
