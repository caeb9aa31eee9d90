/*
 * Draws codes, ids, salts and secrets from OpenSSL's random generator, and stores a secret as a
 * salted SHA-256 digest that verifySecret() recomputes to compare. A failure of the generator or
 * the digest throws, so callers never receive a partial value.
 */
#include "relay/Credentials.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace Credentials {

std::string randomBytes(size_t count) {
    std::string out(count, '\0');
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
        throw std::runtime_error("no random bytes from the system generator");
    return out;
}

namespace {
std::string digits(size_t count, bool nonZeroFirst) {
    std::string out;
    out.reserve(count);
    // Skipped bytes can leave a round short, so fresh bytes are drawn until the count is reached.
    while (out.size() < count) {
        for (unsigned char b : randomBytes(count)) {
            // The values 0 to 249 give each digit 25 times; keeping 250 to 255 would favour 0 to
            // 5.
            if (b >= 250) continue; // keeps the digits uniform
            const char d = static_cast<char>('0' + b % 10);
            // Drops leading zeros, which isPlayerCode() refuses.
            if (out.empty() && nonZeroFirst && d == '0') continue;
            out.push_back(d);
            if (out.size() == count) break;
        }
    }
    return out;
}
} // namespace

std::string newPlayerCode() {
    return digits(kCodeDigits, true);
}
std::string newParticipantId() {
    return digits(kParticipantDigits, false);
}
std::string newSalt() {
    return randomBytes(16);
}

std::string newSecret() {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char b : randomBytes(kSecretHexChars / 2)) {
        // High half first, in lowercase as isSecret() expects: byte 0xa7 becomes "a7".
        out.push_back(hex[b >> 4]);
        out.push_back(hex[b & 15]);
    }
    return out;
}

std::string hashSecret(const std::string& salt, const std::string& secret) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // The chain stops at the first failing step, and the context is freed before the result is
    // checked, so throwing leaks nothing.
    const bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1 &&
                    EVP_DigestUpdate(ctx, salt.data(), salt.size()) == 1 &&
                    EVP_DigestUpdate(ctx, secret.data(), secret.size()) == 1 &&
                    EVP_DigestFinal_ex(ctx, md, &len) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok) throw std::runtime_error("SHA-256 failed");
    // The digest is 32 raw bytes that may include zeros, hence the explicit length.
    return std::string(reinterpret_cast<const char*>(md), len);
}

bool verifySecret(const std::string& salt, const std::string& hash, const std::string& secret) {
    const std::string candidate = hashSecret(salt, secret);
    if (candidate.size() != hash.size()) return false;
    // Compares in time that does not depend on where the bytes differ; it needs equal lengths,
    // checked above.
    return CRYPTO_memcmp(candidate.data(), hash.data(), hash.size()) == 0;
}

bool isPlayerCode(const std::string& text) {
    if (text.size() != kCodeDigits || text[0] == '0') return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool isSecret(const std::string& text) {
    if (text.size() != kSecretHexChars) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

} // namespace Credentials
