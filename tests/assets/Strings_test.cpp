// Every string file parses as a property list and holds every key the game looks up.
#include "AssetCatalog.h"
#include "AssetFixture.h"

class Strings : public AssetFixture {};

TEST_F(Strings, EveryLanguageFileHoldsEveryKeyAsText) {
    useLanguageDir("en");
    for (auto& lang : assetcatalog::languages()) {
        engine::ValueMap table = files()->getValueMapFromFile(lang.stringFile);
        ASSERT_FALSE(table.empty()) << lang.stringFile << " is missing or does not parse";
        for (auto& key : assetcatalog::stringKeys()) {
            auto it = table.find(key);
            ASSERT_NE(it, table.end()) << lang.stringFile << " lacks " << key;
            EXPECT_EQ(it->second.getType(), engine::Value::Type::STRING) << lang.stringFile << " " << key;
            std::string text = it->second.asString();
            EXPECT_FALSE(text.empty()) << lang.stringFile << " " << key;
            // A "|" is a line break: one at either end or two in a row leaves an empty line.
            EXPECT_TRUE(text.front() != '|' && text.back() != '|' && text.find("||") == std::string::npos)
                << lang.stringFile << " " << key << ": '" << text << "'";
        }
    }
}

// A file left untranslated would show English on that device without anyone noticing.
TEST_F(Strings, TranslatedFilesDifferFromEnglish) {
    engine::ValueMap english = files()->getValueMapFromFile("raw/string_e.xml");
    for (auto& lang : assetcatalog::languages()) {
        if (lang.code == "en") continue;
        engine::ValueMap table = files()->getValueMapFromFile(lang.stringFile);
        int same = 0;
        for (const char* key : {"quitMessage", "gamegiveup", "gameretry", "pingerror", "oppout"})
            same += table[key].asString() == english[key].asString();
        EXPECT_EQ(same, 0) << lang.stringFile << " repeats English texts";
    }
}
