/*
 * Decides by length, scheme prefix and bytes whether an address may be opened.
 */
#include "host/UrlOpener.h"
#include "util/Log.h"

UrlOpener::UrlOpener(std::string program) : m_program(std::move(program)) {}

bool UrlOpener::isOpenable(const std::string& url) {
    if (url.empty() || url.size() > kMaxUrlBytes) return false;
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    for (unsigned char c : url) {
        // Bytes from 0x80 up pass; a signed char would make them negative and refuse them.
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}
