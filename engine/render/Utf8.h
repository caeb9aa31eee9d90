#pragma once
// UTF-8 to code points and back. Text comes from files and peers: a malformed sequence becomes
// U+FFFD and never reads past the end.
#include <string>
#include <string_view>

namespace engine::utf8 {

std::u32string decode(std::string_view text);
std::string encode(std::u32string_view text);
void append(std::string& out, char32_t cp);

} // namespace engine::utf8
