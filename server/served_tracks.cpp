/*
 * Builds the map of served tracks from the disk and looks names up in it. find first settles where
 * the content lies, the share folder beside the running binary or else the source tree, then
 * passes each folder holding a regular file 'track' to add. An entry added later replaces one of
 * the same name, so the order counts: default, installed, then the extra folders. Until find or
 * add has run, get finds nothing.
 */
#include "server/served_tracks.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "extras/track_files.h"
#include "server/lap_request.h"

#ifndef HOVERPAD_SOURCE_DIR
#define HOVERPAD_SOURCE_DIR "."
#endif

namespace {

bool is_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// <prefix>/share/hoverpad for a server in <prefix>/bin, if the game's content is there.
std::string share_dir() {
    char exe[4096];
    // readlink writes no terminating zero, so one byte is kept back for the one set below.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    exe[n] = '\0';
    // For /usr/bin/hoverpad-server this gives /usr/bin/../share/hoverpad, normalised as text to
    // /usr/share/hoverpad.
    std::filesystem::path share = std::filesystem::path(exe).parent_path() / ".." / "share" / "hoverpad";
    share = share.lexically_normal();
    return is_file(share.string() + "/track") ? share.string() : "";
}

std::vector<std::string> subfolders(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.' && is_file(dir + "/" + e->d_name + "/track")) names.push_back(e->d_name);
        closedir(d);
    }
    // readdir gives no set order; sorting keeps the order of tracks and warnings the same from run
    // to run.
    std::sort(names.begin(), names.end());
    return names;
}

}   // namespace

void ServedTracks::add(const std::string& name, const std::string& dir) {
    ServedTrack t{name, dir, "", {}};
    std::ifstream description(dir + "/description");
    // With no description file the read fails and leaves the description empty, which the next
    // test relies on.
    std::getline(description, t.description);
    if (name == "default" && t.description.empty()) t.description = "the track the game has always had";
    for (const std::string& path : track_files(dir)) t.files.push_back(std::filesystem::path(path).filename());
    if (is_file(dir + "/description")) t.files.push_back("description");
    std::sort(t.files.begin(), t.files.end());
    // unique drops only neighbouring duplicates, so the sort has to come first.
    t.files.erase(std::unique(t.files.begin(), t.files.end()), t.files.end());
    tracks_[name] = t;
}

void ServedTracks::find(const std::vector<std::string>& extra_dirs, std::vector<std::string>& warnings) {
    std::string share = share_dir();
    std::string content = share.empty() ? std::string(HOVERPAD_SOURCE_DIR) + "/data" : share;
    std::string installed = share.empty() ? std::string(HOVERPAD_SOURCE_DIR) + "/tracks" : share + "/tracks";
    if (is_file(content + "/track")) add("default", content);
    for (const std::string& name : subfolders(installed)) add(name, installed + "/" + name);
    for (const std::string& dir : extra_dirs) {
        for (const std::string& name : subfolders(dir)) {
            if (!track_name_ok(name)) {
                warnings.push_back(dir + "/" + name + ": not served: a track's name is letters, digits, - _ .");
                continue;
            }
            // This is checked before add, which would overwrite the earlier entry without a word.
            if (tracks_.count(name))
                warnings.push_back(dir + "/" + name + ": serves in place of the track '" + name + "' before it");
            add(name, dir + "/" + name);
        }
    }
}

// The pointer leads into the map and stays valid while the entry exists, but a later add of the
// same name changes what it points to.
const ServedTrack* ServedTracks::get(const std::string& name) const {
    auto it = tracks_.find(name);
    return it == tracks_.end() ? nullptr : &it->second;
}
