// The reader of a server's world table: what the server writes read, and
// what it must not take refused with the place; the track file a ghost names;
// the name the server knows a menu's track by.
#include <gtest/gtest.h>

#include "extras/server_world_table.h"

namespace {

// Members the reader has no use for are passed over whatever their value: a number, a string,
// null, true or -1.5e3. The second player holds an escaped e-acute and an escaped quote, so both
// kinds of escape must be undone before the name is compared.
TEST(WorldTable, TheServersTableIsRead) {
    std::vector<WorldEntry> entries;
    std::string error;
    ASSERT_TRUE(parse_world_table(
        "[\n {\"rank\": 1, \"player\": \"bob\", \"frames\": 60, \"time\": \"0:03.29\", \"id\": 12, \"when\": "
        "\"2025-01-01T12:00:00Z\"},\n {\"rank\": 2, \"player\": \"a\\u00e9\\\"b\", \"time\": \"0:03.78\", \"id\": 3, "
        "\"new\": null, \"ok\": true, \"score\": -1.5e3}\n]\n",
        entries, error))
        << error;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].rank, "1");
    EXPECT_EQ(entries[0].player, "bob");
    EXPECT_EQ(entries[0].time, "0:03.29");
    EXPECT_EQ(entries[0].id, "12");
    EXPECT_EQ(entries[1].player, "a?\"b");   // what the font cannot draw is a '?'
    // The vector still holds two entries here, so a table without entries must clear what an
    // earlier call left. Space around the brackets is allowed.
    ASSERT_TRUE(parse_world_table(" [ ] ", entries, error));
    EXPECT_TRUE(entries.empty());
}

TEST(WorldTable, WhatIsNotATableIsRefusedSayingWhere) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Bytes count from 1, and input that stops short is reported one past its end: 49 bytes
    // without the closing bracket give byte 50. A bad character is reported where it stands, a
    // wrong value at the byte after it. Missing members and the whole-number rule are checked only
    // once an entry's brace is closed, so a rank of 1.5 is reported at byte 52, the bracket after
    // that brace.
    const Case cases[] = {
        {"", "no table ('[' was due) at byte 1"},
        {"{\"error\": \"no such track\"}", "no table ('[' was due) at byte 1"},
        {"[{\"rank\": 1, \"player\": \"a\", \"time\": \"t\"}]",
         "an entry without rank, player, time and id at byte 41"},
        {"[{\"rank\": 1.5, \"player\": \"a\", \"time\": \"t\", \"id\": 1}]",
         "rank and id are whole numbers at byte 52"},
        {"[{\"rank\": \"1\", \"player\": \"a\", \"time\": \"t\", \"id\": 1}]", "rank is no whole number at byte 14"},
        {"[{\"rank\": -1, \"player\": \"a\", \"time\": \"t\", \"id\": 1}]", "rank and id are whole numbers at byte 51"},
        {"[{\"rank\": 1, \"rank\": 2, \"player\": \"a\", \"time\": \"t\", \"id\": 1}]", "a member twice at byte 23"},
        {"[{\"rank\": 1, \"player\": 5, \"time\": \"t\", \"id\": 1}]", "player is no name at byte 25"},
        {"[{\"rank\": 01, \"player\": \"a\", \"time\": \"t\", \"id\": 1}]", "a number with a leading zero at byte 13"},
        {"[{\"rank\": 1, \"player\": \"a\nb\"}]", "a control character in a string at byte 26"},
        {"[{\"rank\": 1, \"player\": \"a\\x\"}]", "an unknown escape at byte 27"},
        {"[{\"rank\": [1]}]", "a value was due at byte 11"},
        {"[{\"rank\": 1, \"player\": \"a\", \"time\": \"t\", \"id\": 1}] x", "bytes after the table at byte 52"},
        {"[{\"rank\": 1, \"player\": \"a\", \"time\": \"t\", \"id\": 1}", "',' or ']' was due at byte 50"},
        {"[{\"player\": \"abc", "a string without its end at byte 17"},
    };
    for (const Case& c : cases) {
        std::vector<WorldEntry> entries;
        std::string error;
        EXPECT_FALSE(parse_world_table(c.json, entries, error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
        // Nothing is handed over in part: the case with a stray x has a complete entry before the
        // error, and still leaves none.
        EXPECT_TRUE(entries.empty());
    }
}

// The name is sixteen hexadecimal digits in lower case. The search ends at the first line that is
// no comment, and the same digits in capitals give no name.
TEST(WorldTable, TheTrackFileAGhostNames) {
    EXPECT_EQ(ghost_track_file("# hoverpad ghost: a lap\n# track ring\n# track file 01161419ac0236c6\n1 0 0 0 0 0\n"),
              "01161419ac0236c6");
    EXPECT_EQ(ghost_track_file("# track ring\n1 0 0 0 0 0\n"), "");
    EXPECT_EQ(ghost_track_file("1 0 0 0 0 0\n# track file 01161419ac0236c6\n"), "");   // comments come first
    EXPECT_EQ(ghost_track_file("# track file 01161419AC0236C6\n"), "");
}

// The folder called data stands for the default track. Any other folder gives its own last part,
// so the menu's label does not decide: DEFAULT in a folder bowl is bowl.
TEST(WorldTable, AMenusTrackIsKnownByItsInstalledNameElseItsFolder) {
    Options given;
    EXPECT_EQ(world_track_name(given, MenuTrack{"RING", "/x/tracks/ring", "", "", "ring", {}}), "ring");
    EXPECT_EQ(world_track_name(given, MenuTrack{"DEFAULT", "/src/data", "", "", "", {}}), "default");
    EXPECT_EQ(world_track_name(given, MenuTrack{"DEFAULT", "/home/me/bowl", "", "", "", {}}), "bowl");
    given.track = "loop";
    EXPECT_EQ(world_track_name(given, MenuTrack{"LOOP", "/share/hoverpad/tracks/loop", "", "", "", {}}), "loop");
}

}   // namespace
