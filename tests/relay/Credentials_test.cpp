/*
 * Checks the codes, secrets, participant ids and salted hashes the relay's credentials code makes.
 * Fresh values must pass its own form checks and malformed ones must fail, and a hash must verify
 * only with the salt and secret it was made from. The tests share nothing and need neither a relay
 * nor a store.
 */
#include "relay/Credentials.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Credentials, CodesAndSecretsHaveTheirFormAndDoNotRepeat) {
    std::set<std::string> codes, secrets;
    for (int i = 0; i < 200; ++i) {
        const std::string code = Credentials::newPlayerCode();
        EXPECT_TRUE(Credentials::isPlayerCode(code)) << code;
        const std::string secret = Credentials::newSecret();
        EXPECT_TRUE(Credentials::isSecret(secret)) << secret;
        codes.insert(code);
        secrets.insert(secret);
        const std::string parid = Credentials::newParticipantId();
        EXPECT_EQ(parid.size(), Credentials::kParticipantDigits);
        EXPECT_EQ(parid.find_first_not_of("0123456789"), std::string::npos);
    }
    EXPECT_EQ(secrets.size(), 200u);
    EXPECT_GT(codes.size(), 195u); // nine random digits: a repeat among 200 is very unlikely
}

TEST(Credentials, RejectsMalformedCodesAndSecrets) {
    // In turn: empty, eight digits, ten digits, a leading zero, a letter in the last place, a
    // leading space.
    for (const char* bad : {"", "12345678", "1234567890", "012345678", "12345678a", " 23456789"})
        EXPECT_FALSE(Credentials::isPlayerCode(bad)) << bad;
    const std::string good(64, 'a');
    EXPECT_TRUE(Credentials::isSecret(good));
    // Lengths 63 and 65, then two of the right length with characters a secret may not hold.
    for (const std::string& bad :
         {good.substr(1), good + "a", std::string(63, 'a') + "G", std::string(64, ' ')})
        EXPECT_FALSE(Credentials::isSecret(bad)) << bad;
}

TEST(Credentials, OnlyTheRightSecretMatchesItsSaltedHash) {
    const std::string secret = Credentials::newSecret();
    const std::string salt = Credentials::newSalt();
    const std::string hash = Credentials::hashSecret(salt, secret);
    EXPECT_EQ(hash.size(), 32u);
    EXPECT_EQ(hash.find(secret), std::string::npos);
    EXPECT_TRUE(Credentials::verifySecret(salt, hash, secret));
    std::string wrong = secret;
    // Changes the last character to another valid one, so the secret keeps its form and only its
    // value is wrong.
    wrong.back() = wrong.back() == 'a' ? 'b' : 'a';
    EXPECT_FALSE(Credentials::verifySecret(salt, hash, wrong));
    EXPECT_FALSE(Credentials::verifySecret(Credentials::newSalt(), hash, secret)) << "the salt takes part";
    EXPECT_FALSE(Credentials::verifySecret(salt, hash.substr(1), secret));
}

} // namespace
