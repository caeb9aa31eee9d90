#include "host/DesktopLocale.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(DesktopLocale, ParsesLocaleNames) {
    struct Case {
        const char* text;
        const char* language;
        const char* country;
    } cases[] = {
        {"ko_KR.UTF-8", "ko_KR", "kr"},
        {"zh_TW", "zh_TW", "tw"},
        {"zh-Hant-TW", "zh-Hant-TW", "tw"},
        {"pt_BR", "pt_BR", "br"},
        {"es_419.UTF-8", "es_419", "419"},
        {"sr_RS@latin", "sr_RS", "rs"},
        {"de", "de", ""},
        {"C", "", ""},
        {"C.UTF-8", "", ""},
        {"POSIX", "", ""},
        {"", "", ""},
        {"x", "", ""},
        {"en_US;rm -rf", "", ""},
        {"../../etc", "", ""},
    };
    for (const auto& c : cases) {
        // The country is expected in lower case from the last part of the name, so zh-Hant-TW
        // gives tw, while the language keeps its own spelling and loses only suffixes such as
        // .UTF-8 or @latin.
        const DesktopLocale locale = DesktopLocale::parse(c.text);
        EXPECT_EQ(locale.language, c.language) << c.text;
        EXPECT_EQ(locale.country, c.country) << c.text;
    }
    EXPECT_EQ(DesktopLocale::parse(std::string(200, 'a')).language, "");
}

TEST(DesktopLocale, EnvironmentPrecedenceIsLcAllThenLcMessagesThenLang) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* language;
    } cases[] = {
        {{{"LC_ALL", "ja_JP.UTF-8"}, {"LC_MESSAGES", "ko_KR"}, {"LANG", "de_DE"}}, "ja_JP"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "ko_KR"}, {"LANG", "de_DE"}}, "ko_KR"},
        {{{"LANG", "pt_BR.UTF-8"}}, "pt_BR"},
        // An explicit C locale wins over a language further down.
        {{{"LC_ALL", "C"}, {"LANG", "de_DE"}}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        // The lookup is passed in, so the test never touches the real process environment. A null
        // pointer means unset, which differs from LC_ALL set to an empty string.
        const auto locale = DesktopLocale::fromEnvironment([&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(locale.language, c.language);
    }
}

TEST(DesktopLocale, NormalisesCommandLineCountries) {
    EXPECT_EQ(DesktopLocale::normaliseCountry("KR"), "kr");
    EXPECT_EQ(DesktopLocale::normaliseCountry("419"), "419");
    EXPECT_EQ(DesktopLocale::normaliseCountry("k"), "");
    EXPECT_EQ(DesktopLocale::normaliseCountry("kore"), "");
    EXPECT_EQ(DesktopLocale::normaliseCountry("k/"), "");
}

} // namespace
