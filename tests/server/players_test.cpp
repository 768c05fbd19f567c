// Players' keys: kept only as PBKDF2 hashes, a name held by the key that
// took it; submissions held back by rate.
#include <gtest/gtest.h>

#include "server/key_hash.h"
#include "server/rate_limit.h"

namespace {

TEST(KeyHash, MatchesOnlyItsKey) {
    std::string a = hash_key("0123456789abcdef", least_key_iterations);
    std::string b = hash_key("0123456789abcdef", least_key_iterations);
    ASSERT_EQ(a.compare(0, 19, "pbkdf2-sha256$1000$"), 0) << a;
    EXPECT_NE(a, b);   // salted
    EXPECT_EQ(a.find("0123456789abcdef"), std::string::npos);
    EXPECT_TRUE(key_matches("0123456789abcdef", a));
    EXPECT_FALSE(key_matches("0123456789abcdeg", a));
    EXPECT_FALSE(key_matches("", a));
    // A stored hash that is damaged matches nothing.
    for (std::string bad : {std::string(""), a.substr(0, a.size() - 2), std::string("pbkdf2-sha256$0$00$00"),
                            "pbkdf2-sha256$x$" + a.substr(19), "md5$" + a.substr(14), a + "0"})
        EXPECT_FALSE(key_matches("0123456789abcdef", bad)) << bad;
}

TEST(KeyHash, IsPbkdf2HmacSha256) {
    // RFC 7914's PBKDF2-HMAC-SHA256 vector ("passwd", "salt", 1 iteration), through a stored form.
    std::string stored = "pbkdf2-sha256$1$73616c74$55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc";
    EXPECT_TRUE(key_matches("passwd", stored));
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(RateLimit, HoldsBackThenRefills) {
    RateLimit limit(60, 2);   // two at once, one a second after
    auto t = RateLimit::Clock::now();
    EXPECT_TRUE(limit.take("a", t));
    EXPECT_TRUE(limit.take("a", t));
    EXPECT_FALSE(limit.take("a", t));
    EXPECT_EQ(limit.wait_seconds("a", t), 1);
    EXPECT_TRUE(limit.take("b", t));   // each its own
    EXPECT_FALSE(limit.take("a", t + std::chrono::milliseconds(500)));
    EXPECT_TRUE(limit.take("a", t + std::chrono::milliseconds(1600)));
    EXPECT_FALSE(limit.take("a", t + std::chrono::milliseconds(1700)));
    // No more than the burst however long it waited.
    auto later = t + std::chrono::hours(1);
    EXPECT_TRUE(limit.take("a", later));
    EXPECT_TRUE(limit.take("a", later));
    EXPECT_FALSE(limit.take("a", later));
}

TEST(RateLimit, ForgetsFullBucketsSoManyAddressesCostLittle) {
    RateLimit limit(60, 1);
    auto t = RateLimit::Clock::now();
    for (int i = 0; i < 30000; ++i) limit.take("addr" + std::to_string(i), t);
    // Refilled, each is forgotten and takes its token again.
    EXPECT_TRUE(limit.take("addr1", t + std::chrono::minutes(2)));
    EXPECT_FALSE(limit.take("addr1", t + std::chrono::minutes(2)));
}

}   // namespace
