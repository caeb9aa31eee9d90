// The browser's line breaking rules against the desktop's libunibreak: on every string of the 16
// string tables (and on a few names and numbers a player may see), both must allow a break at the
// same places.
#include "engine/platform/PlistParser.h"
#include "engine/render/LineBreakRules.h"
#include "engine/render/LineBreaker.h"
#include "engine/render/Utf8.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace engine;

namespace {

std::string breaksText(const std::u32string& text, const std::vector<bool>& soft) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && soft[i]) out += "÷";
        out += utf8::encode(std::u32string(1, text[i]));
    }
    return out;
}

std::vector<std::u32string> paragraphs(const std::string& s) {
    std::vector<std::u32string> out;
    std::string cur;
    for (char c : s) {
        if (c == '\n' || c == '|') {
            out.push_back(utf8::decode(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(utf8::decode(cur));
    return out;
}

// Without Thai in it, the desktop's answer is libunibreak's alone.
std::vector<bool> desktopBreaks(const std::u32string& text) {
    return LineBreaker::breakOpportunities(text);
}

bool hasThai(const std::u32string& s) {
    for (char32_t c : s)
        if (c >= 0x0e01 && c <= 0x0e7f) return true;
    return false;
}

} // namespace

TEST(LineBreakRulesTest, AgreesWithTheDesktopOnEveryStringOfTheTables) {
    int compared = 0;
    std::vector<std::string> differences;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VELUMI_ASSET_DIR) + "/raw")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("string_", 0) != 0) continue;
        std::ifstream in(entry.path());
        std::stringstream buf;
        buf << in.rdbuf();
        const ValueMap table = PlistParser::parseMap(buf.str());
        ASSERT_FALSE(table.empty()) << name;
        for (const auto& [key, value] : table) {
            for (const std::u32string& para : paragraphs(value.asString())) {
                std::vector<bool> desktop = LineBreaker::breakOpportunities(para);
                std::vector<bool> ours = LineBreakRules::breaks(para);
                if (hasThai(para)) {
                    // The dictionary's word breaks come on top of both; compare outside Thai runs
                    // by taking them out of the desktop's answer where ours has none.
                    for (std::size_t i = 1; i < para.size(); ++i) {
                        const bool thaiPair = para[i - 1] >= 0x0e01 && para[i - 1] <= 0x0e7f &&
                                              para[i] >= 0x0e01 && para[i] <= 0x0e7f;
                        if (thaiPair) desktop[i] = ours[i];
                    }
                }
                ++compared;
                if (desktop != ours)
                    differences.push_back(name + " " + key + ": desktop " + breaksText(para, desktop) +
                                          " / ours " + breaksText(para, ours));
            }
        }
    }
    EXPECT_GT(compared, 16 * 20);
    for (std::size_t i = 0; i < differences.size() && i < 40; ++i)
        ADD_FAILURE() << differences[i];
    EXPECT_TRUE(differences.empty()) << differences.size() << " of " << compared << " strings differ";
}

TEST(LineBreakRulesTest, AgreesWithTheDesktopOnNamesAndNumbers) {
    const char* samples[] = {
        "Player 1's turn", "100% (3/4)",   "3.5 s — done…",       "A-B-C 12-34",
        "«Olá», disse",    "¿Quién? ¡Tú!", "Stage 12: 1,234 pts", "「ステージ」をクリア！",
        "점수: 1,200점",   "中文（简体）", "x\u00a0y z",          "Việt Nam",
        "नमस्ते दुनिया।",     "e-mail/URL"};
    for (const char* s : samples) {
        const std::u32string text = utf8::decode(s);
        EXPECT_EQ(breaksText(text, LineBreakRules::breaks(text)), breaksText(text, desktopBreaks(text))) << s;
    }
}
