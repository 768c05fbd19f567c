/*
 * Parses one flat JSON object in a single pass and writes strings back out as JSON. The Reader's
 * parsing methods share the cursor at: each starts on the first byte of its item and leaves the
 * cursor just past it, or returns false through fail, so the first error travels straight up to
 * parse_json_object. object drives the loop, using string for names and value for what follows the
 * colon. json_string and shown_name go the other way, and the reader's own messages use them too.
 */
#include "server/json.h"

#include <cstdio>

namespace {

// text is a reference, so a Reader must not outlive its string. at never passes text.size(), which
// keeps the unsigned subtractions below from wrapping and compare from throwing.
struct Reader {
    const std::string& text;
    std::size_t at = 0;
    std::string error;

    bool fail(const std::string& why) {
        error = why + " at byte " + std::to_string(at + 1);
        return false;
    }
    void skip_space() {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
    }
    // What follows the word is left to object: "truex" passes here and fails where ',' or '}' is
    // due.
    bool literal(const char* word) {
        std::size_t n = std::char_traits<char>::length(word);
        if (text.compare(at, n, word) != 0) return fail("not a JSON value");
        at += n;
        return true;
    }
    // Splits c into six-bit groups behind a lead byte that tells the length: 0xE9 becomes 0xC3
    // 0xA9. Surrogates are not checked here; string joins or refuses them first.
    static void put_utf8(std::string& out, unsigned long c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    // Starts after the 'u'. The length is tested up front, so the loop can read four bytes without
    // looking for the end.
    bool hex4(unsigned long& value) {
        if (text.size() - at < 4) return fail("a \\u escape needs four hex digits");
        value = 0;
        for (int i = 0; i < 4; ++i) {
            char c = text[at++];
            int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
            if (digit < 0) return fail("a \\u escape needs four hex digits");
            value = value * 16 + static_cast<unsigned long>(digit);
        }
        return true;
    }
    // One UTF-8 sequence, checked as the standard has it (no overlong
    // forms, no surrogates, nothing past U+10FFFF).
    bool utf8(std::string& out) {
        unsigned char lead = static_cast<unsigned char>(text[at]);
        // The count of continuation bytes. 0x80 to 0xC1 cannot start a sequence and give -1; 0xF5
        // and up get 2 here, so the next test refuses them by value.
        int more = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
        if (lead >= 0xF5 || more < 0 || text.size() - at <= static_cast<std::size_t>(more))
            return fail("a string that is not UTF-8");
        // Keeps the lead's 5, 4 or 3 payload bits. For 0xC3 0xA9, 0xC3 & 0x1F is 3, then (3 << 6)
        // | 0x29 is 0xE9.
        unsigned long c = lead & (0x3F >> more);
        for (int i = 1; i <= more; ++i) {
            unsigned char b = static_cast<unsigned char>(text[at + i]);
            if ((b & 0xC0) != 0x80) return fail("a string that is not UTF-8");
            c = (c << 6) | (b & 0x3F);
        }
        // Indexed by more: the smallest code point that needs that length. 0xE0 0x80 0x80 decodes
        // to 0, below 0x800, and is refused as overlong.
        static const unsigned long lowest[] = {0, 0x80, 0x800, 0x10000};
        if (c < lowest[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return fail("a string that is not UTF-8");
        out.append(text, at, static_cast<std::size_t>(more) + 1);
        at += static_cast<std::size_t>(more) + 1;
        return true;
    }
    // Appends to out, so callers pass it empty.
    bool string(std::string& out) {
        ++at;   // the opening quote
        while (true) {
            if (at >= text.size()) return fail("a string without its closing quote");
            unsigned char c = static_cast<unsigned char>(text[at]);
            if (c == '"') {
                ++at;
                return true;
            }
            if (c < 0x20) return fail("a control character in a string");
            if (c >= 0x80) {
                if (!utf8(out)) return false;
                continue;
            }
            ++at;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (at >= text.size()) return fail("a string without its closing quote");
            char e = text[at++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned long u = 0;
                if (!hex4(u)) return false;
                if (u >= 0xDC00 && u <= 0xDFFF) return fail("a lone low surrogate");
                if (u >= 0xD800 && u <= 0xDBFF) {
                    unsigned long low = 0;
                    if (text.compare(at, 2, "\\u") != 0) return fail("a high surrogate without its low one");
                    at += 2;
                    if (!hex4(low)) return false;
                    if (low < 0xDC00 || low > 0xDFFF) return fail("a high surrogate without its low one");
                    u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                }
                put_utf8(out, u);
                break;
            }
            // Steps back so the message points at the unknown letter, not the byte after it.
            default: --at; return fail("an unknown escape in a string");
            }
        }
    }
    // value also sends here whatever no other kind claims, so a stray letter ends as "not a JSON
    // value".
    bool number(JsonMember& m) {
        std::size_t start = at;
        if (text[at] == '-') ++at;
        if (at >= text.size() || text[at] < '0' || text[at] > '9') return fail("not a JSON value");
        if (text[at] == '0' && at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '9')
            return fail("a number with a leading zero");
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        if (at < text.size() && (text[at] == '.' || text[at] == 'e' || text[at] == 'E'))
            return fail("a number that is not whole");
        m.kind = JsonKind::number;
        m.text = text.substr(start, at - start);
        std::size_t digits = m.text.size() - (m.text[0] == '-' ? 1 : 0);
        // Eighteen digits always fit a long long, so stoll cannot throw. The sign is not counted.
        if (digits > 18) return fail("a number out of range");
        m.number = std::stoll(m.text);
        return true;
    }
    bool value(JsonMember& m) {
        if (at >= text.size()) return fail("the object ends early");
        char c = text[at];
        if (c == '"') {
            m.kind = JsonKind::string;
            return string(m.text);
        }
        if (c == '{' || c == '[') return fail("a nested value (members are strings or numbers)");
        // The member is filled in before the word is checked; on a mismatch object returns without
        // storing it.
        if (c == 't') return m.kind = JsonKind::boolean, m.truth = true, literal("true");
        if (c == 'f') return m.kind = JsonKind::boolean, m.truth = false, literal("false");
        if (c == 'n') return m.kind = JsonKind::null, literal("null");
        return number(m);
    }
    bool object(JsonObject& out) {
        skip_space();
        if (at >= text.size() || text[at] != '{') return fail("not a JSON object");
        ++at;
        skip_space();
        if (at < text.size() && text[at] == '}') {
            ++at;
        } else {
            // A comma leads back to the demand for a name, so {"a":1,} is refused.
            while (true) {
                skip_space();
                if (at >= text.size() || text[at] != '"') return fail("a member name was due");
                std::string name;
                if (!string(name)) return false;
                skip_space();
                if (at >= text.size() || text[at] != ':') return fail("':' was due");
                ++at;
                skip_space();
                JsonMember m;
                if (!value(m)) return false;
                if (!out.emplace(name, m).second) return fail("the member " + shown_name(name) + " twice");
                skip_space();
                if (at < text.size() && text[at] == ',') {
                    ++at;
                    continue;
                }
                if (at < text.size() && text[at] == '}') {
                    ++at;
                    break;
                }
                return fail("',' or '}' was due");
            }
        }
        skip_space();
        if (at != text.size()) return fail("more after the object");
        return true;
    }
};

}   // namespace

// Members read before a failure are dropped, so the caller gets the full object or an empty one.
// error is written only on failure.
bool parse_json_object(const std::string& text, JsonObject& object, std::string& error) {
    object.clear();
    Reader reader{text, 0, {}};
    if (reader.object(object)) return true;
    object.clear();
    error = reader.error;
    return false;
}

// A cut that lands on a continuation byte would split a character, so it moves back: a two-byte
// character at offsets 39 and 40 gives a cut of 39. Escaping comes after the cut, so the result
// can exceed 40 bytes.
std::string shown_name(const std::string& name) {
    std::size_t cut = name.size() > 40 ? 40 : name.size();
    while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return json_string(name.substr(0, cut) + (cut < name.size() ? "..." : ""));
}

std::string json_string(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char e[8];
            std::snprintf(e, sizeof e, "\\u%04x", c);
            out += e;
        } else {
            out += static_cast<char>(c);   // UTF-8 passes as it is: the reader checked it
        }
    }
    return out + "\"";
}
