// Players' keys are kept only as a slow salted hash: PBKDF2-HMAC-SHA256
// (OpenSSL's), 16 random bytes of salt, stored as
//   pbkdf2-sha256$ITERATIONS$SALT_HEX$HASH_HEX
// so a copy of the database gives no key, and the iterations can grow
// without making the stored hashes wrong.
#pragma once
#include <string>

constexpr int default_key_iterations = 100000;
constexpr int least_key_iterations = 1000;

// A new hash of key ("" when the system has no random bytes to give).
std::string hash_key(const std::string& key, int iterations);
// Whether key is the one stored was made from (compared in constant time).
bool key_matches(const std::string& key, const std::string& stored);

// SHA-256 of text, as 64 hex digits (a demo's digest, not a secret's).
std::string sha256_hex(const std::string& text);
