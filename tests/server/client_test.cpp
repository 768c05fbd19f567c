// The client's side of --submit: the body it sends is one the server takes,
// as it was; the player's file read, or refused naming its line.
#include <gtest/gtest.h>

#include "extras/lap_submit.h"
#include "server/lap_request.h"

namespace {

TEST(SubmitClient, SendsABodyTheServerReadsAsSent) {
    PlayerIdentity player{"Ann B-2", "abcdefghijklmnop_-0123456789ABCDEFGHIJKLMNOP"};
    const std::string demo =
        "# hoverpad demo: FRAME then the keyboard bytes delivered before that frame\n"
        "1 e0 48 e0 4d\n130 01\n";
    LapRequest r;
    std::string error;
    ASSERT_TRUE(parse_lap_request(lap_request_body("ring", player, demo, 2), r, error)) << error;
    EXPECT_EQ(r.track, "ring");
    EXPECT_EQ(r.player, player.name);
    EXPECT_EQ(r.key, player.key);
    EXPECT_EQ(r.demo, demo);
    EXPECT_EQ(r.lap, 2);
    EXPECT_FALSE(r.claims_frames || r.claims_time);   // the client claims nothing: the server measures
}

TEST(SubmitClient, ReadsThePlayersFile) {
    PlayerIdentity p;
    std::string error;
    ASSERT_TRUE(parse_player_file("# a comment\nname Ann B\r\nkey 0123456789abcdef\n", "player", p, error)) << error;
    EXPECT_EQ(p.name, "Ann B");
    EXPECT_EQ(p.key, "0123456789abcdef");
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"name Ann\n", "no 'name' line, or no 'key'"},
        {"name Ann\nkey short\n", "no 'name' line, or no 'key'"},
        {"name Ann\nkey 0123456789abcdef!\n", "player:2:"},
        {"nom Ann\n", "player:1:"},
        {"name "
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n",
         "player:1:"},   // 33 characters
        {"name Ann\n\nkey 01234567 89abcdef\n", "player:3:"},
        {"name  Ann\n", "player:1:"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(parse_player_file(c.text, "player", p, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
}

}   // namespace
