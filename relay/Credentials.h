#pragma once
// Player codes and secrets. The secret is 32 random bytes the player's machine keeps; the store
// keeps only a salted SHA-256 of it, and proofs are compared in constant time.
#include <string>

namespace Credentials {

inline constexpr size_t kCodeDigits = 9;
inline constexpr size_t kSecretHexChars = 64;
inline constexpr size_t kParticipantDigits = 8;

// Random decimal digits; the first of a player code is never 0.
std::string newPlayerCode();
std::string newParticipantId();
std::string newSecret(); // 64 lower-case hex digits
std::string newSalt();   // 16 random bytes

// SHA-256 of salt followed by the secret, as raw bytes.
std::string hashSecret(const std::string& salt, const std::string& secret);
// True when `secret` hashes to `hash`; the time taken does not depend on where they differ.
bool verifySecret(const std::string& salt, const std::string& hash, const std::string& secret);

bool isPlayerCode(const std::string& text);
bool isSecret(const std::string& text);

// Random bytes from the system generator; throws when it fails (the relay cannot sign anyone in
// without it).
std::string randomBytes(size_t count);

} // namespace Credentials
