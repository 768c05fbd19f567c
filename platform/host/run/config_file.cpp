/*
 * Reads, creates and rewrites the config text, with option_table() deciding which names count and
 * how each value is checked. load_config finds or creates the file and hands its text to
 * read_config_text, which stores values and gathers warnings. save_config_entries goes the other
 * way: it takes the present text, or the default one, through updated_config_text and writes the
 * result. Both writers make the parent directories first and then go through AtomicFile, whose
 * commit decides success.
 */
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

// The carriage return counts as blank, so a file with CRLF line ends reads like one with plain
// newlines. Text of blanks alone gives "".
std::string trimmed(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The words match exactly, so "Yes" is refused. out is written only on success; the return value
// says whether v was understood, not what it said, which is why "no" returns true as well.
bool parse_flag(const std::string& v, bool& out) {
    for (const char* yes : {"yes", "true", "on", "1"})
        if (v == yes) return out = true, true;
    for (const char* no : {"no", "false", "off", "0"})
        if (v == no) return out = false, true;
    return false;
}

// The defaults at path, in directories made for them, never half written.
bool write_defaults(const std::string& path, std::string& error) {
    if (!make_parent_dirs(path, error)) return false;
    AtomicFile file;
    if (!file.open(path, error)) return false;
    std::fputs(default_config_text().c_str(), file.stream());
    return file.commit(error);
}

}   // namespace

std::string default_config_text() {
    const Options defaults;
    std::string text =
        "# hoverpad: how the window shows the game. The command line overrides these;\n"
        "# --no-NAME puts an entry back to its default for one run.\n";
    for (const OptionEntry& e : option_table()) {
        if (!e.config) continue;
        // A number's range goes into its comment line: detail's ends in "(N from 1 to 8)".
        std::string what = e.kind == OptionKind::number ? " (" + option_range_text(e) + ")"
                           : e.kind == OptionKind::text ? std::string(": ") + e.value
                                                        : ": yes or no";
        text += std::string("\n# ") + e.help + what + "\n" + e.name + " = " + option_value_text(e, defaults) + "\n";
    }
    return text;
}

void read_config_text(const std::string& name, const std::string& text, Options& options,
                      std::vector<std::string>& warnings) {
    // Bad lines go on being counted past this limit: 13 of them give ten warnings and a last one
    // saying 3 more.
    constexpr int shown = 10;
    int bad = 0;
    // A byte order mark, as some editors write at the start, is no part of the first line.
    const char bom[] = "\xEF\xBB\xBF";
    std::istringstream in(text.compare(0, 3, bom) == 0 ? text.substr(3) : text);
    std::string line;
    auto warn = [&](int number, const std::string& what) {
        if (++bad <= shown) warnings.push_back(name + ":" + std::to_string(number) + ": " + what);
    };
    for (int number = 1; std::getline(in, line); ++number) {
        // No value holds a '#': from there on the line is a comment.
        std::string s = trimmed(line.substr(0, line.find('#')));
        if (s.empty()) continue;
        // The first '=' splits the line, so a value may hold others.
        std::size_t eq = s.find('=');
        if (eq == std::string::npos) {
            warn(number, "'" + printable(s) + "' is not 'name = value'; the line is left out");
            continue;
        }
        std::string key = trimmed(s.substr(0, eq)), value = trimmed(s.substr(eq + 1));
        const OptionEntry* e = find_option(key);
        if (!e || !e->config) {
            warn(number, "no entry '" + printable(key) + "'; the line is left out");
            continue;
        }
        bool on = false;
        std::string why;
        if (e->kind == OptionKind::text) {
            if (set_option_text(*e, value, options, why)) continue;
        } else if (e->kind == OptionKind::number ? set_option_number(*e, value, options) : parse_flag(value, on)) {
            // set_option_number has stored its value already; a flag is still only in on. A
            // flag_text entry such as ghost comes this way too: the file turns it on or off and
            // its text stays as it was.
            if (e->kind != OptionKind::number) options.*e->flag = on;
            continue;
        }
        // The entry's default, whatever an earlier line said.
        reset_option(*e, options);
        if (e->kind == OptionKind::text) {
            warn(number, std::string(e->name) + ": " + printable(why, 200) + "; using the default");
            continue;
        }
        std::string wanted = e->kind == OptionKind::number
                                 ? "a whole number from " + std::to_string(e->low) + " to " + std::to_string(e->high)
                                 : "yes or no";
        warn(number, std::string(e->name) + " needs " + wanted + ", not '" + printable(value) + "'; using the default");
    }
    if (bad > shown) warnings.push_back(name + ": " + std::to_string(bad - shown) + " more bad lines left out");
}

std::string user_config_path() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative or empty XDG_CONFIG_HOME falls through to HOME.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/hoverpad/hoverpad.cfg";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/hoverpad/hoverpad.cfg";
    return "";
}

bool load_config(const std::string& path, bool create_missing, Options& options, std::vector<std::string>& warnings,
                 std::string& error) {
    struct stat st;
    // Only a path that does not exist counts as missing. Another failure, such as a directory that
    // may not be searched, goes on to the open below and is reported there.
    if (stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR) && create_missing) {
        std::string why;
        if (!write_defaults(path, why)) warnings.push_back(why + "; going on with the defaults");
        // options stays as it came, since the new file says nothing but the defaults.
        return true;
    }
    // Asked before opening, because opening a named pipe would wait for a writer.
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = path + ": not a config file (a directory or a device)";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // Far more than any config: a bigger file is no config, and is not cut short.
    constexpr std::size_t most = 1 << 16;
    // One byte over the limit is asked for, to tell a full file from a longer one: 65536 bytes
    // pass, while 65537 are refused below.
    std::string text(most + 1, '\0');
    file.read(&text[0], most + 1);
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (file.bad()) {
        error = path + ": could not be read";
        return false;
    }
    if (text.size() > most) {
        error = path + ": larger than 64 KiB, too big to be a config file";
        return false;
    }
    read_config_text(path, text, options, warnings);
    return true;
}

std::string updated_config_text(const std::string& text, const Options& options, const std::set<std::string>& names) {
    std::vector<std::string> lines;
    // A newline at the very end starts no further line, so rewriting does not add blank lines. A
    // last line without one gains it when the lines are joined.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    const char bom[] = "\xEF\xBB\xBF";
    std::set<std::string> set;
    // From the last line up, because the last line that sets an entry is the one that counts when
    // reading. Once a key is in set, the lines above that name it stay untouched.
    for (std::size_t i = lines.size(); i-- > 0;) {
        std::string& line = lines[i];
        // A byte order mark on the first line is stepped over so that the key is recognised, and
        // put back when the line is rebuilt.
        const std::size_t skip = i == 0 && line.compare(0, 3, bom) == 0 ? 3 : 0;
        const std::size_t hash = line.find('#', skip);
        std::string body = line.substr(skip, hash == std::string::npos ? std::string::npos : hash - skip);
        std::size_t eq = body.find('=');
        if (eq == std::string::npos) continue;
        std::string key = trimmed(body.substr(0, eq));
        const OptionEntry* e = find_option(key);
        if (!e || !e->config || !names.count(key) || set.count(key)) continue;
        set.insert(key);
        // With scale now 3, "scale = 2 # big" becomes "scale = 3  # big"; a second save gives the
        // same line again.
        std::string comment = hash == std::string::npos ? "" : "  " + line.substr(hash);
        line = line.substr(0, skip) + key + " = " + option_value_text(*e, options) + comment;
    }
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    for (const OptionEntry& e : option_table()) {
        // What is left are entries that no line set; set keeps those changed above from being
        // added twice.
        if (!e.config || !names.count(e.name) || set.count(e.name)) continue;
        out += std::string("\n# ") + e.help + "\n" + e.name + " = " + option_value_text(e, options) + "\n";
    }
    return out;
}

bool save_config_entries(const std::string& path, const Options& options, const std::set<std::string>& names,
                         std::string& error) {
    struct stat st;
    std::string text;
    if (stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            error = path + ": not a config file (a directory or a device)";
            return false;
        }
        std::ifstream file(path, std::ios::binary);
        std::ostringstream read;
        read << file.rdbuf();
        if (!file && !file.eof()) {
            error = path + ": could not be read";
            return false;
        }
        text = read.str();
    } else {
        // A new file starts from the full default text, so it gets every entry with its comment
        // and not just the names being saved.
        text = default_config_text();
    }
    if (!make_parent_dirs(path, error)) return false;
    AtomicFile file;
    if (!file.open(path, error)) return false;
    std::fputs(updated_config_text(text, options, names).c_str(), file.stream());
    return file.commit(error);
}
