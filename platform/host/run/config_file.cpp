#include "platform/host/run/config_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/host/files/atomic_file.h"
#include "platform/host/files/printable.h"

namespace {

// One entry: a yes/no flag or a whole number in a range.
struct Entry {
    const char* name;
    const char* comment;
    bool* flag;
    int* number;
    int low, high;
};

std::vector<Entry> entries(Options& o) {
    return {
        {"scale", "window of N times 320x240, 1 to 16; 0: the largest that fits the desktop", nullptr,
         &o.scale, 0, 16},
        {"fullscreen", "start fullscreen (Alt+Enter toggles it): yes or no", &o.fullscreen, nullptr, 0, 0},
        {"integer-scale", "scale by whole factors only, black borders around: yes or no", &o.integer_scale,
         nullptr, 0, 0},
        {"square-pixels", "show 320x200 with square pixels instead of 4:3: yes or no", &o.square_pixels,
         nullptr, 0, 0},
        {"smooth", "frames at the display's rate, moving smoothly between game frames: yes or no", &o.smooth,
         nullptr, 0, 0},
        {"detail", "the view N times as sharp, N x 320 by N x 200: 1 to 8", nullptr, &o.detail, 1, 8},
        {"widescreen", "fill a wide window with more of the view instead of black bars: yes or no",
         &o.widescreen, nullptr, 0, 0},
        {"show-fps", "frames a second, shown and played, in a corner: yes or no", &o.show_fps, nullptr, 0, 0},
        {"laps", "count laps and end the run after lap N, 1 to 1000000; 0: no end", nullptr, &o.laps, 0, 1000000},
        {"hud", "speed, lap number and lap times over the picture: yes or no", &o.hud, nullptr, 0, 0},
        {"ghost", "race the track's best lap as a ghost: yes or no", &o.ghost, nullptr, 0, 0},
        {"sound", "play the game's sound: yes or no", &o.sound, nullptr, 0, 0},
        {"volume", "the sound's volume, 0 to 100", nullptr, &o.volume, 0, 100},
    };
}

std::string trimmed(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

bool parse_flag(const std::string& v, bool& out) {
    for (const char* yes : {"yes", "true", "on", "1"})
        if (v == yes) return out = true, true;
    for (const char* no : {"no", "false", "off", "0"})
        if (v == no) return out = false, true;
    return false;
}

bool parse_number(const std::string& v, int low, int high, int& out) {
    if (v.empty() || v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos) return false;
    long n = std::strtol(v.c_str(), nullptr, 10);
    if (n < low || n > high) return false;
    out = static_cast<int>(n);
    return true;
}

// The defaults at path, in directories made for them, never half written.
bool write_defaults(const std::string& path, std::string& error) {
    if (!make_parent_dirs(path, error)) return false;
    AtomicFile file;
    if (!file.open(path, error)) return false;
    std::fputs(default_config_text().c_str(), file.stream());
    return file.commit(error);
}

}  // namespace

std::string default_config_text() {
    Options defaults;
    std::string text = "# hoverpad: how the window shows the game. The command line overrides these.\n";
    for (const Entry& e : entries(defaults)) {
        text += std::string("\n# ") + e.comment + "\n" + e.name + " = ";
        text += e.flag ? (*e.flag ? "yes" : "no") : std::to_string(*e.number);
        text += "\n";
    }
    return text;
}

void read_config_text(const std::string& name, const std::string& text, Options& options,
                      std::vector<std::string>& warnings) {
    const std::vector<Entry> table = entries(options);
    Options defaults;
    const std::vector<Entry> default_table = entries(defaults);
    constexpr int shown = 10;
    int bad = 0;
    std::istringstream in(text);
    std::string line;
    auto warn = [&](int number, const std::string& what) {
        if (++bad <= shown) warnings.push_back(name + ":" + std::to_string(number) + ": " + what);
    };
    for (int number = 1; std::getline(in, line); ++number) {
        std::string s = trimmed(line);
        if (s.empty() || s[0] == '#') continue;
        std::size_t eq = s.find('=');
        if (eq == std::string::npos) {
            warn(number, "'" + printable(s) + "' is not 'name = value'; the line is left out");
            continue;
        }
        std::string key = trimmed(s.substr(0, eq)), value = trimmed(s.substr(eq + 1));
        std::size_t i = 0;
        while (i < table.size() && key != table[i].name) ++i;
        if (i == table.size()) {
            warn(number, "no entry '" + printable(key) + "'; the line is left out");
            continue;
        }
        const Entry& e = table[i];
        const Entry& d = default_table[i];
        bool ok = e.flag ? parse_flag(value, *e.flag) : parse_number(value, e.low, e.high, *e.number);
        if (ok) continue;
        // The entry's default, whatever an earlier line said.
        if (e.flag) *e.flag = *d.flag;
        else *e.number = *d.number;
        std::string wanted = e.flag ? "yes or no" : "a whole number from " + std::to_string(e.low) + " to " +
                                                        std::to_string(e.high);
        warn(number, std::string(e.name) + " needs " + wanted + ", not '" + printable(value) +
                         "'; using the default");
    }
    if (bad > shown) warnings.push_back(name + ": " + std::to_string(bad - shown) + " more bad lines left out");
}

std::string user_config_path() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/hoverpad/hoverpad.cfg";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/hoverpad/hoverpad.cfg";
    return "";
}

bool load_config(const std::string& path, bool create_missing, Options& options,
                 std::vector<std::string>& warnings, std::string& error) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR) && create_missing) {
        std::string why;
        if (!write_defaults(path, why)) warnings.push_back(why + "; going on with the defaults");
        return true;
    }
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = path + ": not a config file (a directory or a device)";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    constexpr std::size_t most = 1 << 16;   // far more than any config: the rest is not read
    std::string text(most, '\0');
    file.read(&text[0], most);
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (file.bad()) {
        error = path + ": could not be read";
        return false;
    }
    read_config_text(path, text, options, warnings);
    return true;
}
