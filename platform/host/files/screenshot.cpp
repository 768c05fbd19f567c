#include "platform/host/files/screenshot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/host/files/png_file.h"

std::string next_screenshot_name(const std::string& dir) {
    std::string prefix = dir.empty() ? std::string() : dir + "/";
    for (int n = 1; n <= 9999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "hoverpad-%04d.png", n);
        struct stat st;
        std::string path = prefix + name;
        if (lstat(path.c_str(), &st) != 0) return path;
    }
    return "";
}

std::vector<std::string> screenshot_dirs(const std::string& start_dir) {
    std::vector<std::string> dirs{start_dir};
    for (const char* variable : {"XDG_PICTURES_DIR", "HOME"}) {
        const char* dir = std::getenv(variable);
        if (dir && *dir) dirs.push_back(dir);
    }
    return dirs;
}

std::string take_screenshot(const Screen& screen, const Picture& picture, const std::vector<std::string>& dirs,
                            std::string& error) {
    if (screen.mode != 0x13) {
        error = "screenshot: the screen is in text mode, there is no picture";
        return "";
    }
    std::size_t chosen = 0;
    while (chosen + 1 < dirs.size() && access(dirs[chosen].empty() ? "." : dirs[chosen].c_str(), W_OK) != 0)
        ++chosen;
    const std::string dir = dirs.empty() ? std::string() : dirs[chosen];
    std::string path = next_screenshot_name(dir);
    if (path.empty()) {
        error = "screenshot: hoverpad-0001.png to hoverpad-9999.png are all taken";
        return "";
    }
    if (!write_screen_png(path, picture, screen.dac, error)) return "";
    return path;
}
