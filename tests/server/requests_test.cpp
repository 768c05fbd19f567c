// What the server reads of a request: the flat JSON object, and the lap's
// members with their bounds and names' rules.
#include <gtest/gtest.h>

#include "server/json.h"
#include "server/lap_request.h"

namespace {

// Feeds literal text to the JSON reader and the lap request reader, and checks either the values
// filled in or a fragment of the error. The flat object reader is tested alone first, then
// json_string is read back through it. The lap tests mostly start from body, a valid request to
// which members are added, and the name and key rules are called directly at the end. Refusals are
// tables of text and reason, so a case passes only when it is refused for the cause it names.
TEST(Json, ReadsAFlatObject) {
    JsonObject o;
    std::string error;
    ASSERT_TRUE(
        parse_json_object(" {\"a\": \"x\\u00e9\\ud83d\\ude00\\n\", \"b\": -12, \"c\": true, \"d\": null} ", o, error))
        << error;
    // The surrogate pair joins into one code point: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, four
    // bytes in UTF-8.
    EXPECT_EQ(o["a"].text, "x\xc3\xa9\xf0\x9f\x98\x80\n");
    EXPECT_EQ(o["b"].kind, JsonKind::number);
    EXPECT_EQ(o["b"].number, -12);
    EXPECT_TRUE(o["c"].truth);
    EXPECT_EQ(o["d"].kind, JsonKind::null);
    EXPECT_TRUE(parse_json_object("{}", o, error));
}

TEST(Json, RefusesWhatIsNotAFlatObject) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The 19-digit number would fit a signed 64-bit integer, so the reader's range is narrower
    // than that. A repeated member is an error, not a silent overwrite, and its name is escaped in
    // the message, so a newline in it can't split the line.
    const Case cases[] = {
        {"", "not a JSON object"},
        {"[1]", "not a JSON object"},
        {"{\"a\": {}}", "nested"},
        {"{\"a\": [1]}", "nested"},
        {"{\"a\": 1.5}", "not whole"},
        {"{\"a\": 1e3}", "not whole"},
        {"{\"a\": 01}", "leading zero"},
        {"{\"a\": 1234567890123456789}", "out of range"},
        {"{\"a\": 1, \"a\": 2}", "the member \"a\" twice"},
        {"{\"a\\n\": 1, \"a\\n\": 2}", "the member \"a\\u000a\" twice"},
        {"{\"a\": 1} x", "more after"},
        {"{\"a\": \"x}", "closing quote"},
        {"{\"a\": \"\x01\"}", "control character"},
        {"{\"a\": \"\\q\"}", "unknown escape"},
        {"{\"a\": \"\\ud83d\"}", "high surrogate"},
        {"{\"a\": \"\\ude00\"}", "lone low surrogate"},
        {"{\"a\": \"\\u12\"}", "four hex digits"},
        {"{\"a\": \"\xc3\"}", "not UTF-8"},
        {"{\"a\": \"\xc0\xaf\"}", "not UTF-8"},   // overlong '/'
        {"{\"a\": \"\xed\xa0\x80\"}", "not UTF-8"},   // a surrogate
        {"{\"a\": \"\xf4\x90\x80\x80\"}", "not UTF-8"},   // past U+10FFFF
        {"{\"a\" 1}", "':' was due"},
        {"{\"a\": 1,}", "member name was due"},
        {"{\"a\": tru}", "not a JSON value"},
    };
    for (const Case& c : cases) {
        JsonObject o;
        std::string error;
        EXPECT_FALSE(parse_json_object(c.text, o, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
        // Several cases fail after a member was read, such as the repeated name and the trailing
        // comma; what was gathered by then must not be left behind.
        EXPECT_TRUE(o.empty());
    }
}

TEST(Json, WritesStringsThatReadBack) {
    EXPECT_EQ(json_string("a\"b\\c\n\x7f"), "\"a\\\"b\\\\c\\u000a\\u007f\"");
    JsonObject o;
    std::string error;
    // The reader refuses raw control characters, so the tab survives only if json_string escapes
    // it.
    const std::string text = "tab\t quote\" \xc3\xa9";
    ASSERT_TRUE(parse_json_object("{\"k\": " + json_string(text) + "}", o, error)) << error;
    EXPECT_EQ(o["k"].text, text);
}

// The members go straight before the closing brace, so they must be empty or begin with a comma.
std::string body(const std::string& members) {
    return "{\"track\": \"ring\", \"player\": \"ann\", \"key\": \"0123456789abcdef\", \"demo\": "
           "\"1 +up\\n\"" +
           members + "}";
}

TEST(LapRequest, ReadsALapAndItsClaims) {
    LapRequest r;
    std::string error;
    ASSERT_TRUE(parse_lap_request(body(""), r, error)) << error;
    EXPECT_EQ(r.track, "ring");
    EXPECT_EQ(r.lap, 1);
    EXPECT_FALSE(r.claims_frames || r.claims_time);
    ASSERT_TRUE(parse_lap_request(body(", \"lap\": 3, \"frames\": 60, \"time\": \"0:03.29\""), r, error)) << error;
    EXPECT_EQ(r.lap, 3);
    EXPECT_TRUE(r.claims_frames && r.claims_time);
    EXPECT_EQ(r.claimed_frames, 60);
    EXPECT_EQ(r.claimed_time, "0:03.29");
    // r still has claims_frames set from the parse before, so this shows both that null counts as
    // no claim and that a parse clears the old one.
    ASSERT_TRUE(parse_lap_request(body(", \"frames\": null"), r, error)) << error;
    EXPECT_FALSE(r.claims_frames);
}

TEST(LapRequest, RefusesWhatIsOutOfBounds) {
    struct Case {
        std::string text;
        const char* reason;
    };
    // The key of 15 characters fails where body's 16 pass. The NUL is written as an escape, so the
    // demo is checked after decoding. The blank object is lap_body_limit + 2 bytes long and also
    // lacks every member, so its expected reason needs the size to be checked before the members.
    const Case cases[] = {
        {"{\"player\": \"ann\"}", "'track' is missing"},
        {"{\"track\": 1, \"player\": \"ann\", \"key\": \"0123456789abcdef\", \"demo\": \"\"}", "must be a string"},
        {body(", \"lap\": 0"), "'lap'"},
        {body(", \"lap\": 1001"), "'lap'"},
        {body(", \"lap\": \"2\""), "'lap'"},
        {body(", \"frames\": \"60\""), "'frames'"},
        {body(", \"time\": 3"), "'time'"},
        {body(", \"other\": 3"), "no member \"other\""},
        {body(", \"a\\nb\": 3"), "no member \"a\\u000ab\""},
        {"{\"track\": \"../x\", \"player\": \"ann\", \"key\": \"0123456789abcdef\", \"demo\": "
         "\"\"}",
         "track's name"},
        {"{\"track\": \".x\", \"player\": \"ann\", \"key\": \"0123456789abcdef\", \"demo\": \"\"}", "track's name"},
        {"{\"track\": \"x\", \"player\": \"a\\u0007\", \"key\": \"0123456789abcdef\", \"demo\": "
         "\"\"}",
         "player's name"},
        {"{\"track\": \"x\", \"player\": \"ann \", \"key\": \"0123456789abcdef\", \"demo\": \"\"}", "player's name"},
        {"{\"track\": \"x\", \"player\": \"\", \"key\": \"0123456789abcdef\", \"demo\": \"\"}", "player's name"},
        {"{\"track\": \"x\", \"player\": \"\\u00e9\", \"key\": \"0123456789abcdef\", \"demo\": "
         "\"\"}",
         "player's name"},
        {"{\"track\": \"x\", \"player\": \"ann\", \"key\": \"0123456789abcde\", \"demo\": \"\"}", "the key"},
        {"{\"track\": \"x\", \"player\": \"ann\", \"key\": \"0123456789abcdef!\", \"demo\": \"\"}", "the key"},
        {"{\"track\": \"x\", \"player\": \"ann\", \"key\": \"0123456789abcdef\", \"demo\": "
         "\"\\u0000\"}",
         "NUL"},
        {"{\"track\": \"x\", \"player\": \"ann\", \"key\": \"0123456789abcdef\", \"demo\": \"" +
             std::string(demo_size_limit + 1, '#') + "\"}",
         "the demo is over"},
        {"{" + std::string(lap_body_limit, ' ') + "}", "the request is over"},
        {"not json", "not a JSON object"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so an earlier error can't satisfy the search below.
        LapRequest r;
        std::string error;
        // Cut to 80 characters because two of the cases are longer than the size limits they test.
        EXPECT_FALSE(parse_lap_request(c.text, r, error)) << c.text.substr(0, 80);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text.substr(0, 80) << ": " << error;
    }
}

// Each length limit is tried on both sides: 32 for a player, 64 for a track, 128 for a key.
TEST(LapRequest, NamesAtTheirBounds) {
    EXPECT_TRUE(player_name_ok(std::string(32, 'a')));
    EXPECT_FALSE(player_name_ok(std::string(33, 'a')));
    EXPECT_TRUE(player_name_ok("Ann B. o'k") == false);   // no quote
    EXPECT_TRUE(player_name_ok("Ann B-o_k.2"));
    EXPECT_TRUE(track_name_ok(std::string(64, 't')));
    EXPECT_FALSE(track_name_ok(std::string(65, 't')));
    EXPECT_FALSE(track_name_ok("a/b"));
    EXPECT_TRUE(player_key_ok(std::string(128, 'k')));
    EXPECT_FALSE(player_key_ok(std::string(129, 'k')));
}

}   // namespace
