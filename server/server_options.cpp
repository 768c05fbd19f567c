/*
 * Turns the command line into a ServerOptions, and prints the help, from one static table. Each
 * row ties an option's name to a member of ServerOptions through a pointer to member, along with
 * its help text and, for numbers, its range. parse_server_options finds the row for a word and
 * writes through that pointer; server_usage walks the same rows in order. A new option therefore
 * needs a member and a row, and no new parsing code as long as its kind is one of the four.
 */
#include "server/server_options.h"

#include <cstdlib>

#include "server/key_hash.h"

namespace {

// The maker functions below set one of the four member pointers and leave the others null; the
// parser tells an option's kind by which one is set. low and high count only for a number, both
// ends included.
struct Entry {
    const char* name;
    const char* value;   // "" for a flag
    const char* help;
    std::string ServerOptions::*text = nullptr;
    long long ServerOptions::*number = nullptr;
    long long low = 0, high = 0;
    bool ServerOptions::*flag = nullptr;
    std::vector<std::string> ServerOptions::*list = nullptr;
};

Entry text(const char* n, const char* v, std::string ServerOptions::*m, const char* h) {
    Entry e{n, v, h};
    e.text = m;
    return e;
}
Entry number(const char* n, long long ServerOptions::*m, long long low, long long high, const char* h) {
    Entry e{n, "N", h};
    e.number = m, e.low = low, e.high = high;
    return e;
}
Entry flag(const char* n, bool ServerOptions::*m, const char* h) {
    Entry e{n, "", h};
    e.flag = m;
    return e;
}
Entry list(const char* n, const char* v, std::vector<std::string> ServerOptions::*m, const char* h) {
    Entry e{n, v, h};
    e.list = m;
    return e;
}

// Built at the first call and kept for the life of the program, so pointers to its entries stay
// valid.
const std::vector<Entry>& table() {
    static const std::vector<Entry> entries = {
        text("db", "FILE|URL", &ServerOptions::db,
             "a SQLite file (default hoverpad-server.db), or postgresql://... shared by many "
             "servers"),
        text("listen", "ADDR", &ServerOptions::listen, "the address to listen on (default 127.0.0.1)"),
        number("port", &ServerOptions::port, 0, 65535, "the port (default 8019; 0: any free one)"),
        list("tracks", "DIR", &ServerOptions::tracks, "serve each DIR/NAME/ holding a track too (repeatable)"),
        text("site", "DIR", &ServerOptions::site, "serve the page's files from DIR (./web --build DIR)"),
        text("game", "FILE", &ServerOptions::game, "the hoverpad binary that replays demos (default: beside this)"),
        text("work", "DIR", &ServerOptions::work, "where replays run, each in a private folder (default $TMPDIR)"),
        number("verifiers", &ServerOptions::verifiers, 0, 1024, "replays at once (default 0: two a core)"),
        number("threads", &ServerOptions::threads, 1, 4096, "requests served at once (default 64)"),
        number("db-connections", &ServerOptions::db_connections, 1, 1000,
               "the requests' connections to the database, at most (32; the verifiers have one each)"),
        number("rate-address", &ServerOptions::rate_address, 1, 1000000, "laps a minute from one address (30)"),
        number("rate-player", &ServerOptions::rate_player, 1, 1000000, "laps a minute under one name (10)"),
        number("key-iterations", &ServerOptions::key_iterations, least_key_iterations, 100000000,
               "PBKDF2 iterations of a new player's key hash (100000)"),
        number("max-frames", &ServerOptions::max_frames, 1, 1000000, "a demo is replayed this far at most (100000)"),
        number("replay-seconds", &ServerOptions::replay_seconds, 1, 3600, "a replay's time limit (30)"),
        number("replay-memory", &ServerOptions::replay_memory, 0, 1048576, "a replay's memory in MiB (1024; 0: none)"),
        number("wait-seconds", &ServerOptions::wait_seconds, 1, 3600,
               "how long a request waits for its lap to be verified (60)"),
        flag("full-replays", &ServerOptions::full_replays,
             "replay every lap with the game in a child process, not the motion replay"),
        flag("help", &ServerOptions::help, "show the options"),
        flag("version", &ServerOptions::version, "show the version"),
    };
    return entries;
}

}   // namespace

// Options are applied as they are read, so on failure those before the bad word are already set. A
// repeated option keeps its last value, except a list, which grows by one each time. --help does
// not stop the parsing: a bad word after it is still an error.
bool parse_server_options(int argc, char** argv, ServerOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        const Entry* found = nullptr;
        // The whole name has to match, so neither --por nor --port=80 is found, and a word without
        // the dashes leaves found null as well.
        if (word.compare(0, 2, "--") == 0)
            for (const Entry& e : table())
                if (word.substr(2) == e.name) found = &e;
        if (!found) {
            error = "unknown option '" + word + "' (--help lists them)";
            return false;
        }
        // Flags are settled before the next word is looked at, since they take no value.
        if (found->flag) {
            options.*found->flag = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = word + " needs a value: " + found->value;
            return false;
        }
        // Moves i past the value, so the loop does not read it as an option.
        std::string value = argv[++i];
        if (found->text) options.*found->text = value;
        if (found->list) (options.*found->list).push_back(value);
        if (found->number) {
            char* end = nullptr;
            // Twelve digits fit in a long long, so strtoll cannot overflow; a longer value becomes
            // -1 and falls below the range, even one padded with zeros.
            long long n = value.size() > 12 ? -1 : std::strtoll(value.c_str(), &end, 10);
            // strtoll alone would read an empty value as 0 and accept ' 80' or '+80', hence the
            // tests on the text itself. For --port, 70000 passes those but is above 65535 and is
            // refused.
            if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || n < found->low ||
                n > found->high) {
                error = word + " needs a whole number from " + std::to_string(found->low) + " to " +
                        std::to_string(found->high) + ", not '" + value + "'";
                return false;
            }
            options.*found->number = n;
        }
    }
    return true;
}

std::string server_usage() {
    std::string out =
        "usage: hoverpad-server [options]\n"
        "Online leaderboards whose every lap is proven: each demo sent is replayed by the game "
        "before it is ranked.\n";
    for (const Entry& e : table()) {
        // A flag's value is the empty string, so nothing is put after its name.
        std::string left = std::string("  --") + e.name + (*e.value ? std::string(" ") + e.value : "");
        // Help texts start at column 26: '  --port N' has 10 characters and gets 16 spaces. A left
        // side of 26 or more would put its help on the next line, indented as far.
        if (left.size() < 26) left += std::string(26 - left.size(), ' ');
        else left += "\n" + std::string(26, ' ');
        out += left + e.help + "\n";
    }
    return out;
}
