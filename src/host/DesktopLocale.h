#pragma once
// The player's language and country on a desktop, as the game expects a host to report them:
// the language text as the locale gives it ("ko_KR", "pt_BR", "zh-Hant-TW"), the country as a
// lower-case region code ("kr"). Both empty when the locale names none (C, POSIX, unset).
#include <functional>
#include <string>

struct DesktopLocale {
    std::string language;
    std::string country;

    // One locale text such as "ko_KR.UTF-8" or "zh-Hant-TW". Anything that is not a plain
    // locale name (too long, odd characters) gives an empty result.
    static DesktopLocale parse(const std::string& text);

    // The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty decides, as the C
    // library does for messages. `getenv` is replaceable for tests.
    static DesktopLocale fromEnvironment(const std::function<const char*(const char*)>& getenv);
    static DesktopLocale fromEnvironment();

    // A country given on the command line: two or three letters or digits, lower-cased; empty
    // when it is anything else.
    static std::string normaliseCountry(const std::string& text);
};
