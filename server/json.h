// The little JSON the server reads and writes. A request body is one flat
// object whose members are strings, whole numbers, true, false or null;
// anything else (nesting, a fraction, a duplicate member, bytes after the
// object, a string that is not UTF-8) is refused with a reason a client can
// show. Bounded: the caller limits the body's size, and no value nests.
#pragma once
#include <map>
#include <string>

enum class JsonKind { string, number, boolean, null };

struct JsonMember {
    JsonKind kind = JsonKind::null;
    std::string text;   // a string's value (UTF-8), or a number's digits as written
    long long number = 0;   // a number's value (within +-10^18)
    bool truth = false;
};

using JsonObject = std::map<std::string, JsonMember>;

// Parses text as one flat object; false with a one-line reason.
bool parse_json_object(const std::string& text, JsonObject& object, std::string& error);

// text as a JSON string, quotes included, control bytes escaped (text is
// UTF-8 the server made or checked).
std::string json_string(const std::string& text);
// A member's name as a message shows it: as a JSON string (it holds what the
// sender put in it, line ends included), cut at 40 bytes on a character's start.
std::string shown_name(const std::string& name);
