/*
 * Checks the table of operations behind the static HostOps wrappers. A wrapper looks up its
 * operation by class path, name and signature, calls it with typed arguments and converts the
 * answer; when nothing matches or the answer cannot be used, the game gets a fallback value
 * instead. The table sits in a shared instance, so the fixture resets the singletons before and
 * after each test. RecordingHost fills the table with operations that log their calls and answer
 * from a script, which lets the tests look at both sides of a call.
 */
#include "engine/app/Singletons.h"
#include "host/HostOps.h"
#include "host/RecordingHost.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <functional>

namespace {

class HostOpsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Singletons::resetAll(); }
    void TearDown() override { engine::Singletons::resetAll(); }
};

TEST_F(HostOpsTest, EveryCallFallsBackWhenTheHostLacksTheOperation) {
    // Nothing has been registered since the reset, so each wrapper gives its fallback: 0, empty
    // text, false or, for game messages, an object with code 50001.
    EXPECT_EQ(HostOps::showMidAd(0), 0);
    EXPECT_EQ(HostOps::getCountry(), "");
    EXPECT_EQ(HostOps::getLanguage(), "");
    EXPECT_EQ(HostOps::getDeviceUuid(), "");
    EXPECT_EQ(HostOps::agm_getLanguage(), "");
    EXPECT_EQ(HostOps::agm_getPackage(), "");
    EXPECT_EQ(HostOps::gdpr_getCountry(), "");
    EXPECT_FALSE(HostOps::getConsentOn());
    EXPECT_FALSE(HostOps::getConsentProcessEnd());
    // The void calls are skipped without harm.
    HostOps::showAd(0);
    HostOps::makeToast("x");
    HostOps::sendTrackerInfo("TITLE", "menu", "click", "start");
    Json::Value cmd;
    cmd["cmd"] = "googlelogin";
    EXPECT_EQ(HostOps::kvPlayGameMessage(cmd)["ret_code"].asString(), "50001");
}

TEST_F(HostOpsTest, LookupNeedsClassNameAndSignatureToMatch) {
    auto& ops = HostOps::getInstance();
    // The operation gives the same text whenever it is reached, so an empty result can only mean
    // that the lookup did not find it.
    const auto answer = [](const HostOps::Args&) { return HostValue{std::string("ko_KR")}; };
    // The first case matches; each of the others differs from it in one part only: the class path,
    // the case of one letter in the name, or the parameter list.
    struct Case {
        const char* classPath;
        const char* name;
        const char* signature;
        const char* expected;
    } cases[] = {
        {HostOps::kJniMethods, "getLanguage", "()Ljava/lang/String;", "ko_KR"},
        {"com/kelvra/util/Other", "getLanguage", "()Ljava/lang/String;", ""},
        {HostOps::kJniMethods, "getlanguage", "()Ljava/lang/String;", ""},
        {HostOps::kJniMethods, "getLanguage", "(I)Ljava/lang/String;", ""},
    };
    for (const auto& c : cases) {
        // Without this, the matching entry of the first case would still be there and answer for
        // the later ones.
        ops.clear();
        ASSERT_TRUE(ops.registerOp(c.classPath, c.name, c.signature, answer));
        EXPECT_EQ(HostOps::getLanguage(), c.expected) << c.classPath << " " << c.name << " " << c.signature;
    }
}

TEST_F(HostOpsTest, AnAnswerOfTheWrongTypeCountsAsAFailedCall) {
    auto& ops = HostOps::getInstance();
    // Nothing is converted: a number is not turned into text, nor the text "true" into a boolean.
    ops.registerOp(HostOps::kJniMethods, "getCountry", "()Ljava/lang/String;",
                   [](const HostOps::Args&) { return HostValue{int32_t{7}}; });
    ops.registerOp(HostOps::kGdprManager, "getConsentProcessEnd", "()Z",
                   [](const HostOps::Args&) { return HostValue{std::string("true")}; });
    // One character over the limit: the text is refused as a whole, not cut to length.
    ops.registerOp(HostOps::kJniMethods, "getDeviceUuid", "()Ljava/lang/String;", [](const HostOps::Args&) {
        return HostValue{std::string(HostOps::kMaxHostText + 1, 'x')};
    });
    EXPECT_EQ(HostOps::getCountry(), "");
    EXPECT_FALSE(HostOps::getConsentProcessEnd());
    EXPECT_EQ(HostOps::getDeviceUuid(), "");
}

TEST_F(HostOpsTest, RefusesSignaturesItCannotRead) {
    auto& ops = HostOps::getInstance();
    const auto op = [](const HostOps::Args&) { return HostValue{}; };
    // In order: empty, no parentheses, an unclosed list, no return type, an unknown letter, void
    // as a parameter, two return types, an object type other than String, and a class name without
    // its semicolon.
    for (const char* bad :
         {"", "V", "(I", "(I)", "(Q)V", "(V)V", "()VV", "(Ljava/lang/Object;)V", "(Ljava/lang/String)V"})
        EXPECT_FALSE(ops.registerOp(HostOps::kJniMethods, "x", bad, op)) << bad;
    // Shows the accepted parameter types together: boolean, int, long and String, with a long
    // returned.
    EXPECT_TRUE(ops.registerOp(HostOps::kJniMethods, "x", "(ZIJLjava/lang/String;)J", op));
}

TEST_F(HostOpsTest, RecordingHostSeesEveryWrapperWithItsArguments) {
    RecordingHost host;
    host.install();
    HostOps::showAd(0);
    HostOps::goMarketApp(4, "com.kelvra.velumi");
    HostOps::plusBtn_visible(true, false);
    HostOps::sendTrackerInfo("TITLE", "menu", "click", "arcade");
    const auto calls = host.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].name, "showAd");
    // The type counts as well as the value, because variants are equal only when they hold the
    // same alternative. An int64_t zero would not match here.
    EXPECT_EQ(calls[0].args, (HostOps::Args{int32_t{0}}));
    EXPECT_EQ(calls[1].args, (HostOps::Args{int32_t{4}, std::string("com.kelvra.velumi")}));
    EXPECT_EQ(calls[2].args, (HostOps::Args{true, false}));
    // The caller gave four texts; the wrapper adds the count of 1 as a 64-bit number.
    EXPECT_EQ(calls[3].args, (HostOps::Args{std::string("TITLE"), std::string("menu"), std::string("click"),
                                            std::string("arcade"), int64_t{1}}));

    // Every operation in the table is reachable through a wrapper, under the registered key.
    host.clearCalls();
    // The order must follow HostOps::operations(), since the recorded names are compared with it
    // index by index. A new operation needs a line here at the same position, or the size check
    // fails.
    const std::function<void()> wrappers[] = {
        [] { HostOps::showAd(0); },
        [] { HostOps::hideAd(); },
        [] { HostOps::showMidAd(0); },
        [] { HostOps::hideMidAd(); },
        [] { HostOps::showFullAd(); },
        [] { HostOps::plusBtn_visible(true, true); },
        [] { HostOps::makeToast("t"); },
        [] { HostOps::openUrl("u"); },
        [] { HostOps::goMarketApp(4, "p"); },
        [] { HostOps::goGoogleKelvra(); },
        [] { HostOps::goKelvraYouTube(); },
        [] { HostOps::goshare(4); },
        [] { HostOps::linkUnavailable("share"); },
        [] { HostOps::prefersReducedMotion(); },
        [] { HostOps::sendTrackerInfo("a", "b", "c", "d"); },
        [] { HostOps::sendTrackerScreenInfo("s"); },
        [] { HostOps::getCountry(); },
        [] { HostOps::getLanguage(); },
        [] { HostOps::getDeviceUuid(); },
        [] { HostOps::kvPlayGameMessage(Json::Value()); },
        [] { HostOps::agm_getLanguage(); },
        [] { HostOps::agm_getPackage(); },
        [] { HostOps::agm_openUrl("u"); },
        [] { HostOps::gdpr_getCountry(); },
        [] { HostOps::getConsentOn(); },
        [] { HostOps::getConsentProcessEnd(); },
        [] { HostOps::consentRequest(); },
        [] { HostOps::showPrivacyOptions(); },
    };
    for (const auto& w : wrappers)
        w();
    const auto all = host.calls();
    ASSERT_EQ(all.size(), HostOps::operations().size());
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i].name, HostOps::operations()[i].name);
}

TEST_F(HostOpsTest, RecordingHostAnswersFromItsScript) {
    RecordingHost host;
    host.install({"getLanguage", "kvPlayGameMessage"});
    host.answer("getLanguage", std::string("ja"));
    // A queued answer is used once and goes before the standing one, so the first call gives "ko"
    // and the second falls back to "ja".
    host.queueAnswer("getLanguage", std::string("ko"));
    EXPECT_EQ(HostOps::getLanguage(), "ko");
    EXPECT_EQ(HostOps::getLanguage(), "ja");
    EXPECT_EQ(HostOps::getCountry(), ""); // not installed

    // Three replies for three calls: JSON with a comment in it is accepted, while plain text and
    // 10000 open brackets both end as 50001 rather than as an exception in the game.
    host.queueAnswer("kvPlayGameMessage", std::string("{\"ret_code\": \"0\" /* fine */}"));
    host.queueAnswer("kvPlayGameMessage", std::string("not json"));
    host.queueAnswer("kvPlayGameMessage", std::string(10000, '['));
    Json::Value cmd;
    cmd["cmd"] = "sndmsg";
    cmd["rmsg"] = "hello";
    EXPECT_EQ(HostOps::kvPlayGameMessage(cmd)["ret_code"].asString(), "0");
    EXPECT_EQ(HostOps::kvPlayGameMessage(cmd)["ret_code"].asString(), "50001");
    EXPECT_EQ(HostOps::kvPlayGameMessage(cmd)["ret_code"].asString(), "50001");
    // The command went out as JSON text the host can read back.
    const auto sent = host.callsOf("kvPlayGameMessage");
    // Calls whose reply could not be read are recorded too.
    ASSERT_EQ(sent.size(), 3u);
    Json::Value back;
    Json::Reader reader;
    ASSERT_TRUE(reader.parse(std::get<std::string>(sent[0].args[0]), back));
    EXPECT_EQ(back, cmd);
}

TEST_F(HostOpsTest, RecordingHostRemovesItsOperationsWhenDestroyed) {
    {
        RecordingHost host;
        host.install();
        host.answer("getCountry", std::string("kr"));
        EXPECT_EQ(HostOps::getCountry(), "kr");
    }
    // The singletons have not been reset in between, so the operations were taken out by the
    // host's destructor.
    EXPECT_EQ(HostOps::getCountry(), "");
    // The empty text above could also come from an operation that is still registered but fails;
    // this rules that out.
    EXPECT_FALSE(HostOps::getInstance().hasOp(HostOps::kJniMethods, "getCountry", "()Ljava/lang/String;"));
}

} // namespace
