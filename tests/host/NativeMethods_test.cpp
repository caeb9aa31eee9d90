/*
 * Calls the exported Java_ functions as the Java side would and checks what arrives at the
 * installed NativeReceiver. The receiver is one process-wide pointer held by NativeMethods; the
 * fixture points it at a Recorder, which turns callbacks into strings, and puts the previous one
 * back afterwards. Comparing the whole event list checks order and also shows which calls deliver
 * nothing.
 */
#include "host/HostOps.h"
#include "host/NativeMethods.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Recorder : NativeReceiver {
    std::vector<std::string> events;
    bool cloud = false;
    void onGameMessage(const std::string& text) override { events.push_back("msg:" + text); }
    void onSoundMuteOn() override { events.push_back("muteOn"); }
    void onSoundMuteOff() override { events.push_back("muteOff"); }
    void onSoundResume() override { events.push_back("resume"); }
    void onPause() override { events.push_back("pause"); }
    void onGoEnd() override { events.push_back("end"); }
    void onSetCloudReset(bool value) override {
        cloud = value;
        events.push_back(value ? "cloud:1" : "cloud:0");
    }
    // Leaves no event, so reading the flag does not disturb the expected list.
    bool onGetCloudReset() override { return cloud; }
};

class NativeMethodsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the replacement. The recorder dies with the fixture, so TearDown must
        // restore this pointer or NativeMethods would keep a dangling one.
        m_previous = NativeMethods::getReceiver();
        NativeMethods::setReceiver(&recorder);
    }
    void TearDown() override { NativeMethods::setReceiver(m_previous); }
    Recorder recorder;

private:
    NativeReceiver* m_previous = nullptr;
};

TEST_F(NativeMethodsTest, EachCallbackReachesTheReceiverAndReturnsZero) {
    EXPECT_EQ(Java_com_kelvra_util_NativeMethods_NativeKvPlayGameMessageEnd("{\"cmd\":\"onmessage\"}"), 0);
    EXPECT_EQ(Java_com_kelvra_util_NativeMethods_NativeSetSoundMuteOn(), 0);
    EXPECT_EQ(Java_com_kelvra_util_NativeMethods_NativeSetSoundMuteOff(), 0);
    EXPECT_EQ(Java_com_kelvra_util_NativeMethods_NativeSetSoundResume(), 0);
    EXPECT_EQ(Java_com_kelvra_util_NativeMethods_NativeSetPause(), 0);
    EXPECT_EQ(Java_com_kelvra_util_NativeMethods_NativeGoEnd(), 0);
    EXPECT_EQ(Java_com_kelvra_util_NativeMethods_NativeSetCloudReset(1), 0);
    // The 1 is the stored flag and not a status: the set call before it changed the recorder, and
    // this reads it back.
    EXPECT_EQ(Java_com_kelvra_util_NativeMethods_NativeGetCloudReset(), 1);
    EXPECT_EQ(Java_com_kelvra_util_NativeMethods_NativeSetCloudReset(0), 0);
    EXPECT_EQ(Java_com_kelvra_util_NativeMethods_NativeGetCloudReset(), 0);
    // These two calls return 0 but reach no receiver method. The exact comparison below would fail
    // if either added an event.
    EXPECT_EQ(Java_com_kelvra_util_NativeMethods_NativeContinueGame(1), 0);
    EXPECT_EQ(Java_com_kelvra_util_NativeMethods_NativeCountryCode(82), 0);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"msg:{\"cmd\":\"onmessage\"}", "muteOn", "muteOff",
                                                         "resume", "pause", "end", "cloud:1", "cloud:0"}));
}

TEST_F(NativeMethodsTest, BadTextsAreDroppedAndNoReceiverMeansNothingHappens) {
    // One character above the limit, the shortest text that must be dropped for its length.
    std::string huge(HostOps::kMaxHostText + 1, 'a');
    Java_com_kelvra_util_NativeMethods_NativeKvPlayGameMessageEnd(huge.c_str());
    Java_com_kelvra_util_NativeMethods_NativeKvPlayGameMessageEnd(nullptr);
    EXPECT_TRUE(recorder.events.empty());

    // The recorder still exists but is no longer connected, so its empty list shows that the calls
    // below went nowhere.
    NativeMethods::setReceiver(nullptr);
    EXPECT_EQ(Java_com_kelvra_util_NativeMethods_NativeKvPlayGameMessageEnd("x"), 0);
    EXPECT_EQ(Java_com_kelvra_util_NativeMethods_NativeGetCloudReset(), 0);
    EXPECT_EQ(Java_com_kelvra_util_NativeMethods_NativeGoEnd(), 0);
    EXPECT_TRUE(recorder.events.empty());
}

} // namespace
