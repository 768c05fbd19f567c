/*
 * Turns the body of a lap submission into a LapRequest, or stops at the first broken rule with a
 * message in error. parse_lap_request bounds the size, has parse_json_object read the text,
 * refuses unknown members, then checks the required strings before the optional members. On false
 * the request may be partly filled and must not be used.
 */
#include "server/lap_request.h"

namespace {

// Plain ASCII ranges, whatever the locale: the bytes of a multi-byte UTF-8 character match none of
// them, so an accepted name's byte count is its character count.
bool letter_or_digit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool string_member(const JsonObject& object, const char* name, std::string& out, std::string& error) {
    auto it = object.find(name);
    if (it == object.end()) {
        error = std::string("the member '") + name + "' is missing";
        return false;
    }
    if (it->second.kind != JsonKind::string) {
        error = std::string("'") + name + "' must be a string";
        return false;
    }
    out = it->second.text;
    return true;
}

}   // namespace

bool player_name_ok(const std::string& name) {
    if (name.empty() || name.size() > 32 || name.front() == ' ' || name.back() == ' ') return false;
    for (char c : name)
        if (!letter_or_digit(c) && c != ' ' && c != '-' && c != '_' && c != '.') return false;
    return true;
}

bool track_name_ok(const std::string& name) {
    // Refusing a leading '.' rules out "." and "..", and '/' is not accepted below, so a name that
    // passes is a single path component.
    if (name.empty() || name.size() > 64 || name.front() == '.') return false;
    for (char c : name)
        if (!letter_or_digit(c) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

bool player_key_ok(const std::string& key) {
    if (key.size() < 16 || key.size() > 128) return false;
    for (char c : key)
        if (!letter_or_digit(c) && c != '-' && c != '_') return false;
    return true;
}

bool parse_lap_request(const std::string& body, LapRequest& request, std::string& error) {
    request = LapRequest{};
    if (body.size() > lap_body_limit) {
        error = "the request is over " + std::to_string(lap_body_limit) + " bytes";
        return false;
    }
    JsonObject object;
    if (!parse_json_object(body, object, error)) {
        error = "the request is not a JSON object: " + error;
        return false;
    }
    // A misspelt optional member such as "frame" is refused rather than silently ignored.
    for (const auto& member : object) {
        const std::string& n = member.first;
        if (n != "track" && n != "player" && n != "key" && n != "demo" && n != "lap" && n != "frames" && n != "time") {
            error = "no member " + shown_name(n) + " is known (track, player, key, demo, lap, frames, time)";
            return false;
        }
    }
    if (!string_member(object, "track", request.track, error) ||
        !string_member(object, "player", request.player, error) || !string_member(object, "key", request.key, error) ||
        !string_member(object, "demo", request.demo, error))
        return false;
    if (!track_name_ok(request.track)) {
        error =
            "the track's name must be 1 to 64 letters, digits, '-', '_' or '.', not starting with "
            "'.'";
        return false;
    }
    if (!player_name_ok(request.player)) {
        error =
            "the player's name must be 1 to 32 letters, digits, spaces, '-', '_' or '.', "
            "with no space first or last";
        return false;
    }
    if (!player_key_ok(request.key)) {
        error = "the key must be 16 to 128 letters, digits, '-' or '_'";
        return false;
    }
    // Measured after decoding: a line end written as \n takes two bytes in the body and one here.
    if (request.demo.size() > demo_size_limit) {
        error = "the demo is over " + std::to_string(demo_size_limit) + " bytes";
        return false;
    }
    if (request.demo.find('\0') != std::string::npos) {
        error = "the demo holds a NUL byte: a demo is the text --record writes";
        return false;
    }
    auto lap = object.find("lap");
    if (lap != object.end()) {
        // The range is checked on the long long, so the cast to int loses nothing. null is refused
        // here, unlike for the two claims; leaving 'lap' out gives 1.
        if (lap->second.kind != JsonKind::number || lap->second.number < 1 || lap->second.number > lap_number_limit) {
            error = "'lap' must be a whole number from 1 to " + std::to_string(lap_number_limit);
            return false;
        }
        request.lap = static_cast<int>(lap->second.number);
    }
    auto frames = object.find("frames");
    // null counts as leaving the member out: no claim is made.
    if (frames != object.end() && frames->second.kind != JsonKind::null) {
        if (frames->second.kind != JsonKind::number) {
            error = "'frames' must be a whole number";
            return false;
        }
        // The flag tells a claim of 0 from no claim, since claimed_frames is 0 in both.
        request.claims_frames = true;
        request.claimed_frames = frames->second.number;
    }
    auto time = object.find("time");
    if (time != object.end() && time->second.kind != JsonKind::null) {
        // Only the kind and length are checked; the text is passed on as sent, not parsed as a
        // time.
        if (time->second.kind != JsonKind::string || time->second.text.size() > 32) {
            error = "'time' must be a string such as \"0:03.29\"";
            return false;
        }
        request.claims_time = true;
        request.claimed_time = time->second.text;
    }
    return true;
}
