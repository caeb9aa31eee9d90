// The command line: one table parses it and writes --help, and the README lists the same options.
#include "app/GameOptions.h"
#include "app/ScriptRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

GameOptions::Parsed parse(std::vector<const char*> args) {
    args.insert(args.begin(), "velumi");
    return GameOptions::parse(static_cast<int>(args.size()), args.data());
}

TEST(GameOptions, FilesAndFoldersResolveAgainstTheCurrentFolder) {
    const std::string here = std::filesystem::current_path().string();
    const auto parsed = parse({"--headless", "--script", "probe.txt", "--assets=../assets", "--data-dir",
                               "data/", "--screenshot", "./out/shot.png"});
    ASSERT_EQ(parsed.error, "");
    const GameOptions& o = parsed.options;
    EXPECT_EQ(o.script, here + "/probe.txt");
    EXPECT_EQ(o.assetDir, std::filesystem::path(here + "/../assets").lexically_normal().string());
    EXPECT_EQ(o.dataDir, here + "/data/");
    EXPECT_EQ(o.screenshot, here + "/out/shot.png");
    // An absolute one stays as it is.
    EXPECT_EQ(parse({"--headless", "--script", "/tmp/a.txt"}).options.script, "/tmp/a.txt");
}

TEST(GameOptions, AnUnknownLanguageWarnsAndStillStarts) {
    struct Case {
        const char* lang;
        bool warns;
    } cases[] = {{"xx", true},  {"klingon", true}, {"en", false},     {"en_GB", false},
                 {"ko", false}, {"pt_BR", false},  {"zh-Hant", false}};
    for (const Case& c : cases) {
        const auto parsed = parse({"--lang", c.lang});
        EXPECT_EQ(parsed.error, "") << c.lang;
        EXPECT_EQ(parsed.options.language, c.lang);
        ASSERT_EQ(parsed.warnings.size(), c.warns ? 1u : 0u) << c.lang;
        if (c.warns) {
            EXPECT_NE(parsed.warnings[0].find(c.lang), std::string::npos) << parsed.warnings[0];
        }
    }
}

TEST(GameOptions, EveryOptionOfTheTableParsesAndIsInHelp) {
    const std::string help = GameOptions::usage();
    for (const GameOptions::Option& option : GameOptions::table()) {
        SCOPED_TRACE(option.name);
        EXPECT_NE(help.find(std::string("  ") + option.name), std::string::npos);
        // A switch takes no value; an option with one refuses to end the line without it.
        if (!option.value) {
            EXPECT_NE(parse({(std::string(option.name) + "=1").c_str()}).error, "");
        } else {
            EXPECT_NE(parse({option.name}).error.find("needs a value"), std::string::npos);
        }
    }
    for (const ScriptRunner::CommandInfo& command : ScriptRunner::commands())
        EXPECT_NE(help.find(std::string("  ") + command.word), std::string::npos) << command.word;
    for (const std::string& key : ScriptRunner::keyNames())
        EXPECT_NE(help.find(key), std::string::npos) << key;
}

// Whether `word` stands in `text` as a whole word (not as the start of a longer option).
bool holdsWord(const std::string& text, const std::string& word) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const size_t end = at + word.size();
        if (end == text.size() || !(std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-'))
            return true;
    }
    return false;
}

TEST(GameOptions, TheReadmeListsEveryOptionAndScriptCommand) {
    std::ifstream in(std::string(VELUMI_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(in) << "README.md";
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    // The option list is the code block after the README names --help.
    const size_t open = readme.find("```", readme.find("velumi --help"));
    ASSERT_NE(open, std::string::npos);
    const size_t close = readme.find("```", open + 3);
    const std::string list = readme.substr(open, close - open);
    for (const GameOptions::Option& option : GameOptions::table())
        EXPECT_TRUE(holdsWord(list, option.name)) << option.name;
    // The script commands follow it, each in backquotes.
    const std::string after = readme.substr(close);
    for (const ScriptRunner::CommandInfo& command : ScriptRunner::commands())
        EXPECT_TRUE(holdsWord(after, std::string("`") + command.word)) << command.word;
}

} // namespace
