#pragma once
// Standard base64 (RFC 4648 alphabet, '=' padding, no line breaks).
#include <cstddef>
#include <string>

std::string base64_encode(const unsigned char* bytes, size_t length);
// Decodes from the start up to the first '=' or character outside the alphabet; the rest is
// ignored. A trailing lone character yields nothing.
std::string base64_decode(const std::string& text);
