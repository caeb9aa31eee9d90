#pragma once
// A throw-away self-signed certificate for 127.0.0.1, written as PEM files for the TLS tests.
#include <string>

namespace relaytest {
// Writes `certPath` and `keyPath`; false when OpenSSL fails.
bool writeTestCertificate(const std::string& certPath, const std::string& keyPath);
} // namespace relaytest
