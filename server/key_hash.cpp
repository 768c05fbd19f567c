/*
 * Makes and checks salted key hashes in a text form that carries its own settings, and gives plain
 * SHA-256 digests as hex. hash_key and key_matches both go through derive; key_matches takes the
 * salt and iteration count from the stored text, so hashes made with another count still verify.
 * No state is kept between calls.
 */
#include "server/key_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstdlib>
#include <vector>

namespace {

std::string hex(const unsigned char* bytes, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Takes only the lower-case digits hex writes. Empty text is refused, so a stored hash without a
// salt never matches.
bool unhex(const std::string& text, std::vector<unsigned char>& out) {
    if (text.size() % 2 != 0 || text.empty()) return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int v = 0;
        for (int k = 0; k < 2; ++k) {
            char c = text[i + k];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0) return false;
            v = v * 16 + d;
        }
        out.push_back(static_cast<unsigned char>(v));
    }
    return true;
}

bool derive(const std::string& key, const std::vector<unsigned char>& salt, int iterations, unsigned char* out,
            std::size_t n) {
    return PKCS5_PBKDF2_HMAC(key.data(), static_cast<int>(key.size()), salt.data(), static_cast<int>(salt.size()),
                             iterations, EVP_sha256(), static_cast<int>(n), out) == 1;
}

}   // namespace

// A failed derivation gives "" too, so test the result before storing it.
std::string hash_key(const std::string& key, int iterations) {
    std::vector<unsigned char> salt(16);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) return "";
    unsigned char hash[32];
    if (!derive(key, salt, iterations, hash, sizeof hash)) return "";
    return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + hex(salt.data(), salt.size()) + "$" +
           hex(hash, sizeof hash);
}

bool key_matches(const std::string& key, const std::string& stored) {
    const std::string prefix = "pbkdf2-sha256$";
    if (stored.compare(0, prefix.size(), prefix) != 0) return false;
    // With 100000 iterations a is 14, b is 20 and, after 32 hex digits of salt, c is 53. If either
    // '$' is missing c is npos, so one test covers both.
    std::size_t a = prefix.size(), b = stored.find('$', a), c = b == std::string::npos ? b : stored.find('$', b + 1);
    if (c == std::string::npos) return false;
    std::string count = stored.substr(a, b - a);
    // Nine digits reach at most 999999999, which fits an int.
    if (count.empty() || count.size() > 9 || count.find_first_not_of("0123456789") != std::string::npos) return false;
    int iterations = std::atoi(count.c_str());
    std::vector<unsigned char> salt, want;
    // want must hold 32 bytes because the comparison reads that many from it.
    if (iterations < 1 || !unhex(stored.substr(b + 1, c - b - 1), salt) || !unhex(stored.substr(c + 1), want) ||
        want.size() != 32)
        return false;
    unsigned char got[32];
    if (!derive(key, salt, iterations, got, sizeof got)) return false;
    return CRYPTO_memcmp(got, want.data(), sizeof got) == 0;
}

std::string sha256_hex(const std::string& text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return hex(digest, sizeof digest);
}
