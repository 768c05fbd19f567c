#include "platform/host/run/track_dirs.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#ifndef HOVERPAD_SOURCE_TRACKS
#define HOVERPAD_SOURCE_TRACKS "tracks"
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
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    exe[n] = '\0';
    std::string bin_dir(exe);
    bin_dir.erase(bin_dir.find_last_of('/') == std::string::npos ? 0 : bin_dir.find_last_of('/'));
    // /proc/self/exe has no symbolic links left, so ".." can be taken away by hand.
    return std::filesystem::path(bin_dir + "/../share/hoverpad").lexically_normal().string();
}

}  // namespace

std::string installed_content_dir() {
    if (is_file("track")) return "";
    std::string share = share_dir();
    return !share.empty() && is_file(share + "/track") ? share : "";
}

std::string installed_tracks_dir() {
    std::string share = share_dir();
    if (!share.empty() && is_dir(share + "/tracks")) return share + "/tracks";
    return HOVERPAD_SOURCE_TRACKS;
}

std::vector<InstalledTrack> installed_tracks() {
    std::vector<InstalledTrack> tracks;
    std::string dir = installed_tracks_dir();
    DIR* d = opendir(dir.c_str());
    if (!d) return tracks;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name[0] == '.' || !is_file(dir + "/" + name + "/track")) continue;
        InstalledTrack t{name, ""};
        std::ifstream description(dir + "/" + name + "/description");
        std::getline(description, t.description);
        tracks.push_back(t);
    }
    closedir(d);
    std::sort(tracks.begin(), tracks.end(),
              [](const InstalledTrack& a, const InstalledTrack& b) { return a.name < b.name; });
    return tracks;
}

bool find_track(const std::string& name_or_dir, std::string& dir, std::string& error) {
    if (name_or_dir.find('/') == std::string::npos && name_or_dir != "." && name_or_dir != "..") {
        std::string installed = installed_tracks_dir() + "/" + name_or_dir;
        if (is_file(installed + "/track")) {
            dir = installed;
            return true;
        }
    }
    if (is_dir(name_or_dir)) {
        dir = name_or_dir;
        return true;
    }
    // The track file itself, named where its directory is wanted.
    if (is_file(name_or_dir)) {
        std::size_t slash = name_or_dir.find_last_of('/');
        std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : name_or_dir.substr(0, slash);
        error = "'" + name_or_dir + "' is a file: name the directory the track is in ('" + parent + "')";
        return false;
    }
    error = "no track '" + name_or_dir + "': neither an installed track (see --list-tracks) nor a directory";
    return false;
}
