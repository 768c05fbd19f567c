/*
 * Sends a run's fastest lap to the server and reports the answer. submit_best_lap drives it: it
 * picks the lap, gets the name and key from player_identity, which reads the player's file or
 * makes it, and posts the body lap_request_body builds. The answer's fields are then picked out
 * with member. Failures come back as false with a message, which submit_best_lap prints to
 * standard error.
 */
#include "extras/lap_submit.h"

#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "extras/trace_file.h"
#include "platform/host/files/atomic_file.h"
#include "platform/host/run/track_dirs.h"

namespace {

// Used both to check the player's file and to filter $USER, so a name made here is accepted when
// it is read back.
bool name_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
}

// Writes 32 bytes as text, 6 bits a character: 256 bits give 42 whole groups and 4 bits over, so
// 43 characters. They all pass name_character, and the length is within the 16 to 128 the parser
// takes. Empty when the system gives no random bytes.
std::string new_key() {
    // The kernel's random bytes (getentropy: glibc, and the browser's crypto in a page).
    unsigned char bytes[32];
    if (getentropy(bytes, sizeof bytes) != 0) return "";
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string key;
    unsigned bits = 0, value = 0;
    for (unsigned char b : bytes) {
        // At most 4 bits wait from the byte before, so 12 are in use at once; older ones shift off
        // the top of the unsigned value harmlessly.
        value = (value << 8) | b, bits += 8;
        while (bits >= 6) key += alphabet[(value >> (bits -= 6)) & 63];
    }
    // The last 4 bits are moved up and filled with two zeros to make a full group.
    if (bits) key += alphabet[(value << (6 - bits)) & 63];
    return key;
}

// The few characters a demo, a name and a key hold, quoted for JSON.
std::string quoted(const std::string& text) {
    // Bytes are taken as unsigned so that those from 0x80 up, as in UTF-8, do not compare as below
    // 0x20 and pass through unchanged.
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') out += '\\', out += static_cast<char>(c);
        else if (c == '\n') out += "\\n";
        else if (c < 0x20 || c == 0x7f) {
            char e[8];
            std::snprintf(e, sizeof e, "\\u%04x", c);
            out += e;
        } else out += static_cast<char>(c);
    }
    return out + "\"";
}

// A JSON member's string value in a flat answer, "" when there is none.
std::string member(const std::string& json, const std::string& name) {
    std::size_t at = json.find("\"" + name + "\":");
    if (at == std::string::npos) return "";
    // The 3 is the name's two quotes and the colon.
    at = json.find_first_not_of(' ', at + name.size() + 3);
    if (at == std::string::npos) return "";
    // A number is given as its text, up to the next comma or brace: "rank": 3} gives 3.
    if (json[at] != '"') return json.substr(at, json.find_first_of(",}", at) - at);
    std::string out;
    for (++at; at < json.size() && json[at] != '"'; ++at)
        out += json[at] == '\\' && at + 1 < json.size() ? json[++at] : json[at];
    return out;
}

}   // namespace

std::string player_file_path() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG rules ask, and HOME is tried instead.
    if (data && data[0] == '/') return std::string(data) + "/hoverpad/player";
    if (const char* home = std::getenv("HOME"); home && home[0])
        return std::string(home) + "/.local/share/hoverpad/player";
    return "";
}

bool parse_player_file(const std::string& text, const std::string& path, PlayerIdentity& player, std::string& error) {
    // Cleared first, so a name or key from an earlier call cannot stand in for a missing line.
    player = PlayerIdentity{};
    long line_number = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::size_t space = line.find(' ');
        std::string word = line.substr(0, space), value = space == std::string::npos ? "" : line.substr(space + 1);
        // Spaces at either end are refused here, so the loop below need only allow them inside a
        // name.
        bool ok = !value.empty() && value.size() <= (word == "key" ? 128u : 32u) && value.front() != ' ' &&
                  value.back() != ' ';
        for (char c : value) ok = ok && (name_character(c) || (word == "name" && c == ' '));
        if ((word != "name" && word != "key") || !ok) {
            error = path + ":" + std::to_string(line_number) +
                    ": a line 'name NAME' (1 to 32 letters, digits, spaces, - _ .) or 'key KEY' "
                    "was due";
            return false;
        }
        (word == "name" ? player.name : player.key) = value;
    }
    // Missing lines show only once the whole file is read; the key's least length is checked here
    // too, its greatest in the loop.
    if (player.name.empty() || player.key.size() < 16) {
        error = path + ": no 'name' line, or no 'key' of at least 16 characters";
        return false;
    }
    return true;
}

bool player_identity(const std::string& path, PlayerIdentity& player, std::string& error) {
    if (path.empty()) {
        error = "neither XDG_DATA_HOME nor HOME says where the player's file is";
        return false;
    }
    std::string text;
    // A file that exists but cannot be read or parsed is an error and is not replaced: a new key
    // would lose the player the name already used on the server.
    if (access(path.c_str(), F_OK) == 0) {
        return read_text_file(path, "the player's file", 4096, text, error) &&
               parse_player_file(text, path, player, error);
    }
    player.name.clear();
    if (const char* user = std::getenv("USER"))
        for (const char* c = user; *c && player.name.size() < 32; ++c)
            if (name_character(*c)) player.name += *c;
    // Reached when USER is unset or holds none of the permitted characters.
    if (player.name.empty()) player.name = "player";
    player.key = new_key();
    if (player.key.empty()) {
        error = "no random bytes for a player's key";
        return false;
    }
    text =
        "# hoverpad player: the name laps are sent under (change it before the first), and its "
        "key:\n"
        "# keep the key secret, and this file, to send laps under this name again\n"
        "name " +
        player.name + "\nkey " + player.key + "\n";
    AtomicFile file;
    bool taken = false;
    if (!make_parent_dirs(path, error) || !file.open_new(path, error)) return false;
    // Set before the text is written, so the key is not in the file while others may still read
    // it.
    fchmod(fileno(file.stream()), 0600);
    std::fputs(text.c_str(), file.stream());
    if (!file.commit_new(path, taken, error)) {
        // Another run made it meanwhile: that one is the player.
        return taken && read_text_file(path, "the player's file", 4096, text, error) &&
               parse_player_file(text, path, player, error);
    }
    return true;
}

std::string submitted_track_name(const Options& options) {
    // The error_code form does not throw; a failure gives an empty path.
    std::error_code ignored;
    return track_name_of(options.track, std::filesystem::current_path(ignored).string());
}

std::string lap_request_body(const std::string& track, const PlayerIdentity& player, const std::string& demo,
                             unsigned long long lap) {
    return "{\"track\": " + quoted(track) + ", \"player\": " + quoted(player.name) +
           ", \"key\": " + quoted(player.key) + ", \"lap\": " + std::to_string(lap) + ", \"demo\": " + quoted(demo) +
           "}";
}

bool submit_best_lap(const RaceHook& race, const Options& options, const std::string& demo) {
    const std::vector<unsigned long long>& laps = race.laps();
    if (laps.empty()) {
        std::printf("hoverpad: no lap to send to %s\n", options.submit.c_str());
        return true;
    }
    std::size_t best = 0;
    // Times are compared in frames, and a tie keeps the earlier lap: 900, 850, 850 gives index 1,
    // sent as lap 2 because the server is told laps from 1.
    for (std::size_t i = 1; i < laps.size(); ++i)
        if (laps[i] < laps[best]) best = i;
    PlayerIdentity player;
    std::string error, answer;
    if (!player_identity(player_file_path(), player, error)) {
        std::fprintf(stderr, "hoverpad: %s; the lap is not sent\n", error.c_str());
        return false;
    }
    std::string track = submitted_track_name(options);
    int status = 0;
    if (!post_json(options.submit, "/api/laps", lap_request_body(track, player, demo, best + 1), status, answer,
                   error)) {
        std::fprintf(stderr, "hoverpad: %s: %s; the lap is not sent\n", options.submit.c_str(), error.c_str());
        return false;
    }
    // post_json returns true for whatever status came back, so a refusal is told apart here; only
    // 201, Created, counts as accepted.
    if (status != 201) {
        std::string why = member(answer, "error");
        std::fprintf(stderr, "hoverpad: %s refused lap %zu on %s (%d): %s\n", options.submit.c_str(), best + 1,
                     track.c_str(), status, why.empty() ? "no reason given" : why.c_str());
        return false;
    }
    std::printf("submitted: lap %zu on %s as %s, %s (%s frames), rank %s\n", best + 1, track.c_str(),
                player.name.c_str(), member(answer, "time").c_str(), member(answer, "frames").c_str(),
                member(answer, "rank").c_str());
    return true;
}
