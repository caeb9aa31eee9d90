// Every string file parses as a property list and holds every key the game looks up.
#include "AssetCatalog.h"
#include "AssetFixture.h"
#include "host/ServiceOverlay.h"

class StringFiles : public AssetFixture {};

TEST_F(StringFiles, EveryLanguageFileHoldsEveryKeyAsText) {
    useLanguageDir("en");
    for (auto& lang : assetcatalog::languages()) {
        engine::ValueMap table = files()->getValueMapFromFile(lang.stringFile);
        ASSERT_FALSE(table.empty()) << lang.stringFile << " is missing or does not parse";
        std::vector<std::string> keys = assetcatalog::stringKeys();
        keys.insert(keys.end(), assetcatalog::overlayStringKeys().begin(),
                    assetcatalog::overlayStringKeys().end());
        for (auto& key : keys) {
            auto it = table.find(key);
            ASSERT_NE(it, table.end()) << lang.stringFile << " lacks " << key;
            EXPECT_EQ(it->second.getType(), engine::Value::Type::STRING) << lang.stringFile << " " << key;
            std::string text = it->second.asString();
            EXPECT_FALSE(text.empty()) << lang.stringFile << " " << key;
            // A "|" is a line break: one at either end or two in a row leaves an empty line.
            EXPECT_TRUE(text.front() != '|' && text.back() != '|' && text.find("||") == std::string::npos)
                << lang.stringFile << " " << key << ": '" << text << "'";
        }
        // The invitation names its sender once, where the text puts "%s".
        const std::string invites = table["svc_invites"].asString();
        const size_t at = invites.find("%s");
        EXPECT_TRUE(at != std::string::npos && invites.find('%', at + 1) == std::string::npos)
            << lang.stringFile << " svc_invites: '" << invites << "'";
    }
}

// The overlay asks for exactly the keys listed above, so the data check and the files agree.
TEST_F(StringFiles, TheOverlayLooksUpTheListedKeys) {
    EXPECT_EQ(ServiceOverlay::textKeys(), assetcatalog::overlayStringKeys());
}

// A file left untranslated would show English on that device without anyone noticing.
TEST_F(StringFiles, TranslatedFilesDifferFromEnglish) {
    engine::ValueMap english = files()->getValueMapFromFile("raw/string_e.xml");
    for (auto& lang : assetcatalog::languages()) {
        if (lang.code == "en") continue;
        engine::ValueMap table = files()->getValueMapFromFile(lang.stringFile);
        int same = 0;
        for (const char* key : {"quitMessage", "gamegiveup", "gameretry", "pingerror", "oppout",
                                "svc_searching", "svc_theircode", "svc_invites", "svc_leaderboards"})
            same += table[key].asString() == english[key].asString();
        EXPECT_EQ(same, 0) << lang.stringFile << " repeats English texts";
    }
}
