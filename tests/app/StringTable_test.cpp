// The string table: the file each language reads, loading it once, and the device variables.
#include "support/AppFixture.h"

#include "app/LanguageCode.h"
#include "app/StringTable.h"
#include "app/VarList.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FontSelector.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

TEST(StringTable, LanguageTextChoosesTheFile) {
    // Letter case does not matter, and Chinese tags work with '-' or '_'. Plain "zh" means
    // simplified, while Hant, TW and HK select the traditional file. Indonesian is known only as
    // "in", so "id_ID" gets English, as do unknown, one-letter and empty texts.
    struct Case {
        const char* language;
        const char* file;
    } cases[] = {
        {"ko_KR", "raw/string_k.xml"},       {"KO", "raw/string_k.xml"},
        {"ja_JP", "raw/string_j.xml"},       {"zh_CN", "raw/string_zh_cn.xml"},
        {"zh_TW", "raw/string_zh.xml"},      {"zh_HK", "raw/string_zh.xml"},
        {"zh-Hant-TW", "raw/string_zh.xml"}, {"ZH-HANT", "raw/string_zh.xml"},
        {"zh-HK", "raw/string_zh.xml"},      {"zh", "raw/string_zh_cn.xml"},
        {"zh-hans", "raw/string_zh_cn.xml"}, {"zh_SG", "raw/string_zh_cn.xml"},
        {"es_MX", "raw/string_es.xml"},      {"ru", "raw/string_ru.xml"},
        {"pt_BR", "raw/string_pt.xml"},      {"de_DE", "raw/string_de.xml"},
        {"fr", "raw/string_fr.xml"},         {"it", "raw/string_it.xml"},
        {"th_TH", "raw/string_th.xml"},      {"in_ID", "raw/string_in.xml"},
        {"id_ID", "raw/string_e.xml"},       {"vi", "raw/string_vi.xml"},
        {"hi_IN", "raw/string_hi.xml"},      {"tr", "raw/string_tr.xml"},
        {"en_US", "raw/string_e.xml"},       {"nl", "raw/string_e.xml"},
        {"k", "raw/string_e.xml"},           {"", "raw/string_e.xml"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringTable::fileForLanguage(c.language), c.file) << c.language;
    // The region is dropped for pt_BR, but Chinese keeps a variant because its two scripts have
    // separate files.
    EXPECT_EQ(LanguageCode::of("zh-Hant-TW"), "zh_tw");
    EXPECT_EQ(LanguageCode::of("pt_BR"), "pt");
    // Pictures follow the same variants.
    const std::pair<const char*, const char*> folders[] = {
        {"ko_KR", "gfx/game/kor"}, {"ja", "gfx/game/ja"},    {"zh-Hant-TW", "gfx/game/zh_tw"},
        {"zh", "gfx/game/zh_cn"},  {"pt_BR", "gfx/game/pt"}, {"in", "gfx/game/in"},
        {"en_US", "gfx/game/en"},  {"nl", "gfx/game/en"},
    };
    for (const auto& [language, folder] : folders)
        EXPECT_EQ(LanguageCode::pictureDirectory(language), folder) << language;
}

class StringTableTest : public testsupport::AppFixture {};

// The language is fixed when the table is first loaded. The expected text is read straight from
// the Japanese file, so the test does not depend on its wording.
TEST_F(StringTableTest, TableIsLoadedOnceFromTheDeviceLanguage) {
    AppManager* core = start("ja_JP", "jp");
    const auto japanese = engine::FileUtils::getInstance()->getValueMapFromFile("raw/string_j.xml");
    const std::string appname = core->getstringDataStr("appname");
    EXPECT_EQ(appname, japanese.at("appname").asString());
    for (const char* key :
         {"appname", "gamegiveup", "gameprotocolversionerror", "gameretry", "oppout", "pausegametimeerror",
          "pingerror", "playerme", "playgameerror", "quitMessage", "reviewpop", "roomdisconnected"})
        EXPECT_FALSE(core->getstringDataStr(key).empty()) << key;
    EXPECT_EQ(engine::FontSelector::getDefaultLanguage(), "ja");
    // Changing the language and then calling stringLoad() and stringUnLoad() must not change the
    // text: both return true, and appname stays Japanese.
    VarList::getInstance()->setSVR_VAR_Language("ko");
    EXPECT_TRUE(core->stringLoad());
    EXPECT_TRUE(core->stringUnLoad());
    EXPECT_EQ(core->getstringDataStr("appname"), appname);
}

TEST_F(StringTableTest, ABrokenStringFileGivesAnEmptyTable) {
    ::mkdir(writable("raw").c_str(), 0755);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // load() reads it. The file breaks off inside a value, and even the key that was already
    // complete must not be kept.
    std::ofstream(writable("raw/string_e.xml")) << "<plist><dict><key>appname</key><string>cut";
    StringTable table;
    table.load(writable("raw/string_e.xml"));
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.get("appname"), "");
    StringTable missing;
    missing.load("raw/string_none.xml");
    EXPECT_EQ(missing.size(), 0u);
}

TEST(VarList, DeviceVariablesAndPromotionSlots) {
    // VarList is one shared object, so it is purged here to start from the defaults "en" and "us",
    // and again at the end so that later tests do not see these values.
    VarList::purgeSharedVarLIst();
    VarList* vars = VarList::getInstance();
    EXPECT_EQ(VarList::getInstance(), vars);
    EXPECT_EQ(vars->getSVR_VAR_Language(), "en");
    EXPECT_EQ(vars->getSVR_VAR_Country(), "us");
    EXPECT_EQ(vars->getSVR_VAR_DeviceId(), "");
    vars->setSVR_VAR_Language("");
    EXPECT_EQ(vars->getSVR_VAR_Language(), "en");
    vars->setSVR_VAR_Language("ko_KR");
    EXPECT_EQ(vars->getSVR_VAR_Language(), "ko_KR");

    vars->setCross_Link("https://x.test/OAbOA", 0);
    // Capital O and capital A both come back as 0 in a link, so "OAbOA" reads "00b00".
    EXPECT_EQ(vars->getCross_Link(0), "https://x.test/00b00");
    vars->setCross_ImgUrl("img.webp", 2);
    EXPECT_EQ(vars->getCross_ImgUrl(2), "img.webp");
    EXPECT_EQ(vars->getCross_ImgUrl(1), "");

    EXPECT_FALSE(vars->getCrossOn());
    vars->setCrossOn(true);
    EXPECT_TRUE(vars->getCrossOn());
    // The switch and this integer variable are the same setting. Writing 2 turns it off, so a
    // value other than zero is not enough to count as on.
    vars->SetVarInt32("SVR_CRSS_LINK_ON", 2);
    EXPECT_FALSE(vars->getCrossOn());
    vars->setCross_Svr_OK(true);
    EXPECT_TRUE(vars->getCross_Svr_OK());

    RecordingHost host;
    host.install();
    // The language is "ko_KR" at this point. An empty answer from the host puts it back to "en"
    // instead of keeping the former value.
    host.answer("getLanguage", std::string(""));
    host.answer("getCountry", std::string("kr"));
    host.answer("getDeviceUuid", std::string("abc"));
    vars->setInitVar();
    EXPECT_EQ(vars->getSVR_VAR_Language(), "en");
    EXPECT_EQ(vars->getSVR_VAR_Country(), "kr");
    EXPECT_EQ(vars->getSVR_VAR_DeviceId(), "abc");
    VarList::purgeSharedVarLIst();
}

} // namespace
