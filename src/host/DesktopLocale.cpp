/*
 * Turns a locale name into a language text and a lower-case region code, and tidies a country
 * given separately. The environment readers choose one variable and pass its value to the parser,
 * which cuts off codeset and modifier, splits the rest into subtags and looks for a region among
 * them. Rejected input gives empty fields, not an error.
 */
#include "host/DesktopLocale.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace {
constexpr size_t kMaxLocaleText = 64;

bool isAlpha(const std::string& s) {
    for (unsigned char c : s) {
        if (!std::isalpha(c)) return false;
    }
    return !s.empty();
}

bool isDigits(const std::string& s) {
    for (unsigned char c : s) {
        if (!std::isdigit(c)) return false;
    }
    return !s.empty();
}

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

DesktopLocale DesktopLocale::parse(const std::string& text) {
    if (text.size() > kMaxLocaleText) return {};
    // language[_territory][.codeset][@modifier]: only the name before the codeset counts.
    std::string name = text.substr(0, text.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return {};
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (c == '_' || c == '-') {
            parts.push_back(part);
            part.clear();
        } else if (std::isalnum(static_cast<unsigned char>(c))) {
            part.push_back(c);
        } else {
            return {};
        }
    }
    // The last subtag has no separator after it, so it is added here; this also means parts[0]
    // exists for a name such as "ko".
    parts.push_back(part);
    if (parts[0].size() < 2 || parts[0].size() > 3 || !isAlpha(parts[0])) return {};
    DesktopLocale locale;
    // Keeps the whole name, region and letter case included: "ko_KR.UTF-8" gives language "ko_KR"
    // and country "kr".
    locale.language = name;
    // The region is the first later subtag of two letters or three digits (a script such as
    // "Hant" has four letters and is skipped).
    for (size_t i = 1; i < parts.size(); ++i) {
        if ((parts[i].size() == 2 && isAlpha(parts[i])) || (parts[i].size() == 3 && isDigits(parts[i]))) {
            locale.country = lower(parts[i]);
            break;
        }
    }
    return locale;
}

DesktopLocale DesktopLocale::fromEnvironment(const std::function<const char*(const char*)>& getenv) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(variable);
        // The first non-empty value decides even when it parses to nothing: LC_ALL=C gives an
        // empty locale although LANG may name one.
        if (value && *value) return parse(value);
    }
    return {};
}

DesktopLocale DesktopLocale::fromEnvironment() {
    return fromEnvironment([](const char* name) { return static_cast<const char*>(std::getenv(name)); });
}

std::string DesktopLocale::normaliseCountry(const std::string& text) {
    if (text.size() < 2 || text.size() > 3) return {};
    for (unsigned char c : text) {
        if (!std::isalnum(c)) return {};
    }
    return lower(text);
}
