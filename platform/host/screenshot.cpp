/*
 * Saves a mode 13h screen as a PNG under the first unused numbered name; in text mode it fails
 * before looking for one.
 */
#include "platform/host/screenshot.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/host/png_file.h"

std::string next_screenshot_name(const std::string& dir) {
    std::string prefix = dir.empty() ? std::string() : dir + "/";
    for (int n = 1; n <= 9999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "hoverpad-%04d.png", n);
        struct stat st;
        std::string path = prefix + name;
        // lstat also counts a dangling symbolic link as taken, where stat would report the name
        // free.
        if (lstat(path.c_str(), &st) != 0) return path;
    }
    return "";
}

std::string take_screenshot(const Screen& screen, const std::string& dir, std::string& error) {
    if (screen.mode != 0x13) {
        error = "screenshot: the screen is in text mode, there is no picture";
        return "";
    }
    std::string path = next_screenshot_name(dir);
    // An empty path means all the numbers are used up.
    if (path.empty()) {
        error = "screenshot: hoverpad-0001.png to hoverpad-9999.png are all taken";
        return "";
    }
    if (!write_screen_png(path, Picture{screen.pixels, 320, 200}, screen.dac, error)) return "";
    return path;
}
