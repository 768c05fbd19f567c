#include "server/players.h"

#include "server/key_hash.h"

namespace {
constexpr std::size_t known_limit = 100000;
}

void Players::remember(const std::string& name, const std::string& key, const std::string& stored) {
    std::string seal = sha256_hex(stored + '\n' + key);
    std::lock_guard<std::mutex> lock(mutex_);
    if (known_.size() >= known_limit) known_.clear();
    known_[name] = seal;
}

bool Players::checked(const std::string& name, const std::string& key, const std::string& stored) {
    std::string seal = sha256_hex(stored + '\n' + key);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = known_.find(name);
        if (it != known_.end() && it->second == seal) return true;
    }
    if (!key_matches(key, stored)) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (known_.size() >= known_limit) known_.clear();
    known_[name] = seal;
    return true;
}

bool Players::sign_in(Storage& storage, const std::string& name, const std::string& key, long long& id,
                      std::string& error) {
    PlayerRecord player;
    std::string made;   // the hash this request made of its key for a new name
    if (!storage.find_player(name, player)) {
        std::string hash = hash_key(key, iterations_);
        if (hash.empty()) {
            error = "no key hash could be made (no random bytes)";
            return false;
        }
        // Another request may take the name meanwhile: then its key decides.
        storage.add_player(name, hash);
        if (!storage.find_player(name, player)) throw StorageError("the player just added is not there");
        made = hash;
    }
    // The name took this request's own hash (its salt is new): the key is
    // the one hashed, and need not be hashed again to be checked.
    if (!made.empty() && made == player.key_hash) remember(name, key, made);
    else if (!checked(name, key, player.key_hash)) {
        error = "the name '" + name + "' is taken, and this is not its key";
        return false;
    }
    id = player.id;
    return true;
}
