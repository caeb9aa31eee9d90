// The words of the desktop service overlay come from the game's string table.
#include "support/AppFixture.h"

#include "app/ServiceTexts.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

namespace {

class ServiceTextsTest : public testsupport::AppFixture {};

TEST_F(ServiceTextsTest, ThePlayersLanguageFirstThenEnglish) {
    start("ko_KR", "kr");
    const auto korean = engine::FileUtils::getInstance()->getValueMapFromFile("raw/string_k.xml");
    const ServiceTexts core = ServiceTexts::fromCore();
    EXPECT_EQ(core.get("svc_quickmatch"), korean.at("svc_quickmatch").asString());
    EXPECT_NE(core.get("svc_quickmatch"), "Quick match");

    // A translation that has not caught up with a new key shows the English text for it.
    const ServiceTexts partial(
        [](const std::string& key) { return key == "svc_cancel" ? std::string("취소") : std::string(); });
    EXPECT_EQ(partial.get("svc_cancel"), "취소");
    EXPECT_EQ(partial.get("svc_close"), "Close");
    EXPECT_EQ(partial.get("svc_no_such_key"), "");
}

} // namespace
