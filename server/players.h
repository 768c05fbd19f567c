// Players: a name and a key the player's machine made. The first lap sent
// under a name takes it, its key kept only as a slow salted hash
// (key_hash.h); later laps under the name need the same key. A key once
// checked is remembered in memory (as a SHA-256 with the stored hash), so a
// player's laps after the first cost no slow hash, and the first lap one:
// the hash a new name takes is made of the key it was sent with.
#pragma once
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/storage.h"

class Players {
public:
    explicit Players(int iterations) : iterations_(iterations) {}
    // The player's id, the name taken for them if it is free; false with
    // the reason when the name is someone else's (or no hash could be made).
    bool sign_in(Storage& storage, const std::string& name, const std::string& key, long long& id, std::string& error);

private:
    bool checked(const std::string& name, const std::string& key, const std::string& stored);
    void remember(const std::string& name, const std::string& key, const std::string& stored);
    int iterations_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::string> known_;   // name: SHA-256 of the stored hash and the key
};
