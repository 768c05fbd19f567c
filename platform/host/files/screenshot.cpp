/*
 * Picks a folder and a free number for a screenshot, and writes the picture there. take_screenshot
 * walks the given folders, finds the first free number, writes the PNG into a file that has no
 * name yet, then tries to name it, moving to higher numbers as long as others take them first.
 * screenshot_dirs builds such a list of folders from the start directory and the environment.
 */
#include "platform/host/files/screenshot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/host/files/atomic_file.h"
#include "platform/host/files/png_file.h"
#include "platform/host/run/track_dirs.h"

namespace {

std::string screenshot_name(const std::string& dir, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "hoverpad-%04d.png", n);
    return dir.empty() ? std::string(name) : dir + "/" + name;
}

// The first number from `from` whose name nothing has, or 10000.
int first_free(const std::string& dir, int from) {
    // lstat does not follow links, so a dangling link counts as taken too.
    struct stat st;
    while (from <= 9999 && lstat(screenshot_name(dir, from).c_str(), &st) == 0) ++from;
    return from;
}

}   // namespace

std::string next_screenshot_name(const std::string& dir) {
    int n = first_free(dir, 1);
    return n <= 9999 ? screenshot_name(dir, n) : "";
}

std::vector<std::string> screenshot_dirs(const std::string& start_dir) {
    std::vector<std::string> dirs;
    struct stat st;
    if (stat((start_dir.empty() ? std::string("track") : start_dir + "/track").c_str(), &st) != 0)
        dirs.push_back(start_dir);
    // Only an absolute path is used; a relative or empty value is passed over.
    if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && pictures[0] == '/')
        dirs.push_back(std::string(pictures) + "/hoverpad");
    if (std::string data = user_data_dir(); !data.empty()) dirs.push_back(data + "/screenshots");
    return dirs;
}

std::string take_screenshot(const Screen& screen, const Picture& picture, const std::vector<std::string>& dirs,
                            std::string& error) {
    if (screen.mode != 0x13) {
        error = "screenshot: the screen is in text mode, there is no picture";
        return "";
    }
    // A folder of the list that is not there yet is made when its turn comes.
    auto writable = [](const std::string& dir) {
        struct stat st;
        std::string ignored;
        // The file name is appended only to make dir itself the parent; a failure shows in access
        // below.
        if (!dir.empty() && stat(dir.c_str(), &st) != 0) make_parent_dirs(dir + "/hoverpad-0001.png", ignored);
        return access(dir.empty() ? "." : dir.c_str(), W_OK) == 0;
    };
    std::size_t chosen = 0;
    while (chosen + 1 < dirs.size() && !writable(dirs[chosen])) ++chosen;
    // The loop stops at the last folder without trying it, so that one is made here; the answer is
    // dropped, as there is nothing left to fall back on.
    if (chosen + 1 == dirs.size()) writable(dirs[chosen]);
    const std::string dir = dirs.empty() ? std::string() : dirs[chosen];
    const std::string all_taken = "screenshot: hoverpad-0001.png to hoverpad-9999.png are all taken";
    int n = first_free(dir, 1);
    if (n > 9999) {
        error = all_taken;
        return "";
    }
    AtomicFile file;
    if (!file.open_new(screenshot_name(dir, n), error) || !write_screen_png_into(file, picture, screen.dac, error))
        return "";
    // Another game started in the same folder may take the number first:
    // each is taken only while nothing has it, else the next free one.
    for (; n <= 9999; n = first_free(dir, n + 1)) {
        std::string path = screenshot_name(dir, n);
        bool taken = false;
        // Only a taken number leads to another try, with the picture already written.
        if (file.commit_new(path, taken, error)) return path;
        if (!taken) return "";
    }
    error = all_taken;
    return "";
}
