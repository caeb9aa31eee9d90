// The desktop overlay for the game service, drawn headless, against a real relay on 127.0.0.1.
#include "RelayHarness.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/HeadlessRenderer.h"
#include "host/RelayGameService.h"
#include "host/ServiceOverlay.h"
#include "support/ScreenshotFixture.h"

#include <gtest/gtest.h>

using namespace relaytest;

namespace {

// Each test fills `overlays` with its own local overlays, and waitUntil keeps them up to date
// while frames run and the relay's answers arrive.
class ServiceOverlayTest : public testsupport::ScreenshotFixture {
protected:
    // The name doubles as the device, so two players in one test also count as two devices.
    static RelayGameService::Options options(const char* name) {
        RelayGameService::Options o;
        o.displayName = name;
        o.device = name;
        return o;
    }
    // Signing in takes a round trip to the relay, so this waits for the snapshot to show it. A
    // failed assertion leaves only this helper, not the test that called it.
    void signIn(RelayGameService& s) {
        Json::Value login;
        login["cmd"] = "googlelogin";
        s.handleCommand(login);
        ASSERT_TRUE(waitUntil([&] { return s.snapshot().signedIn; }));
    }
    // Steps frames and updates the overlays until `done`, at most three seconds.
    bool waitUntil(const std::function<bool()>& done) {
        // The overlays are updated before the condition is checked, so `done` sees panels that
        // match the current service state, and a condition that already holds returns without
        // stepping a frame.
        for (int i = 0; i < 600; ++i) {
            for (ServiceOverlay* o : overlays)
                o->update();
            if (done()) return true;
            step();
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    // Not owned. Set it before the first waitUntil, signIn included; while it is empty, frames are
    // stepped but no overlay follows its service.
    std::vector<ServiceOverlay*> overlays;
    // The bar's buttons, at the top of the screen.
    const engine::Vec2 quickMatchAt{120, 1230}, inviteAt{360, 1230};
};

TEST_F(ServiceOverlayTest, TheBarShowsWithTheHostButtonsAndStartsAQuickMatch) {
    LocalRelay relay;
    engine::SettingsStore sa(""), sb("");
    RelayGameService a({"127.0.0.1", relay.port()}, sa, options("Ann"));
    RelayGameService b({"127.0.0.1", relay.port()}, sb, options("Bob"));
    runScene();
    ServiceOverlay overlay(a);
    overlays = {&overlay};
    // Taps and drawing reach the overlay through the director. The overlay is a local of the test,
    // so its node is taken off again before the test ends.
    director()->setOverlayNode(overlay.node());
    signIn(a);
    signIn(b);

    // The same point is tapped twice: with the bar hidden it must do nothing, and once the bar is
    // visible it must start the search.
    tap(quickMatchAt.x, quickMatchAt.y);
    EXPECT_EQ(overlay.panel(), ServiceOverlay::Panel::None) << "no bar, no button";
    overlay.setButtonsVisible(true);
    tap(quickMatchAt.x, quickMatchAt.y);
    EXPECT_EQ(overlay.panel(), ServiceOverlay::Panel::Waiting);
    // The panel changes with the tap itself, but the service is waiting only after the relay has
    // answered. The second player must not ask before that, so that it meets a player already in
    // the queue.
    ASSERT_TRUE(waitUntil([&] { return a.snapshot().waiting; }));
    b.quickMatch();
    ASSERT_TRUE(waitUntil([&] { return a.snapshot().inRoom; }));
    EXPECT_TRUE(waitUntil([&] { return overlay.panel() == ServiceOverlay::Panel::None; }))
        << "the panel gives way to the match";
    director()->setOverlayNode(nullptr);
}

TEST_F(ServiceOverlayTest, AnInvitationByTypedCodeIsAcceptedOnTheOtherOverlay) {
    LocalRelay relay;
    engine::SettingsStore sa(""), sb("");
    RelayGameService a({"127.0.0.1", relay.port()}, sa, options("Ann"));
    RelayGameService b({"127.0.0.1", relay.port()}, sb, options("Bob"));
    runScene();
    // Both overlays are driven by direct calls, so neither has to be attached to the director to
    // receive touches or keys.
    ServiceOverlay inviter(a), invitee(b);
    overlays = {&inviter, &invitee};
    signIn(a);
    signIn(b);
    inviter.setButtonsVisible(true);
    ASSERT_TRUE(inviter.touchBegan(inviteAt));
    inviter.touchEnded(inviteAt);
    ASSERT_EQ(inviter.panel(), ServiceOverlay::Panel::Invite);
    // Only the first three digits are looked for, so the check holds however the panel sets out
    // the rest of the code.
    EXPECT_NE(inviter.panelText().find(a.snapshot().code.substr(0, 3)), std::string::npos)
        << "shows your code";
    // A digit typed and erased must leave nothing behind, or the code typed next would begin with
    // a stray 5 and the comparison below would fail.
    inviter.key(engine::KeyCode::DIGIT_5);
    inviter.key(engine::KeyCode::BACKSPACE);
    // Turns a digit into its key: '7' - '0' is 7, so the key is DIGIT_0 + 7. This needs the digit
    // keys to be consecutive and the code to consist of digits.
    for (char c : b.snapshot().code)
        inviter.key(static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::DIGIT_0) + (c - '0')));
    EXPECT_EQ(inviter.typedCode(), b.snapshot().code);

    director()->setOverlayNode(inviter.node());
    // The pixels checked below come from this frame, so the node must be attached and the panel
    // open before it is drawn.
    draw();
    renderer().saveScreenshot(::testing::TempDir() + "service_overlay_invite.png");
    // The panel in the overlay's colour, its buttons in the game's orange, the scene shaded.
    EXPECT_TRUE(testsupport::colourNear(pixel(70, 900), engine::Color4B(36, 40, 48, 255), 8));
    EXPECT_TRUE(testsupport::colourNear(pixel(100, 360), engine::Color4B(204, 102, 0, 255), 8));
    EXPECT_TRUE(testsupport::colourNear(pixel(20, 100), engine::Color4B(0, 0, 0, 255), 8));
    director()->setOverlayNode(nullptr);

    inviter.key(engine::KeyCode::ENTER);
    ASSERT_TRUE(waitUntil([&] { return invitee.panel() == ServiceOverlay::Panel::Invitation; }));
    EXPECT_NE(invitee.panelText().find("Ann"), std::string::npos);
    // The accept button lies 150 to the right of and 300 below the point (360, 640), at (510,
    // 340); y grows upwards.
    const engine::Vec2 accept(360 + 150, 640 - 300);
    // touchBegan returning true means that the overlay took the touch; the press is completed by
    // touchEnded at the same point.
    ASSERT_TRUE(invitee.touchBegan(accept));
    invitee.touchEnded(accept);
    EXPECT_TRUE(waitUntil([&] { return a.snapshot().inRoom && b.snapshot().inRoom; }));
    EXPECT_TRUE(waitUntil([&] {
        return inviter.panel() == ServiceOverlay::Panel::None &&
               invitee.panel() == ServiceOverlay::Panel::None;
    }));
}

TEST_F(ServiceOverlayTest, TheGamesBoardsRequestShowsTheLeaderboards) {
    LocalRelay relay;
    engine::SettingsStore sa("");
    RelayGameService a({"127.0.0.1", relay.port()}, sa, options("Ann"));
    runScene();
    ServiceOverlay overlay(a);
    overlays = {&overlay};
    signIn(a);
    Json::Value score;
    score["cmd"] = "changeleaderboard_multiwin";
    score["value"] = 7;
    a.handleCommand(score);
    Json::Value view;
    view["cmd"] = "googleleaderboard";
    a.handleCommand(view);
    // The panel and its rows need not come together, as the score and the list travel through the
    // relay. Waiting for both keeps the next check from reading a panel that is still without
    // them.
    ASSERT_TRUE(waitUntil([&] {
        return overlay.panel() == ServiceOverlay::Panel::Leaderboards &&
               overlay.panelText().find("Ann  7") != std::string::npos;
    })) << overlay.panelText();
    EXPECT_NE(overlay.panelText().find("You: #1  7"), std::string::npos);
    // The key must be reported as used as well as close the panel.
    EXPECT_TRUE(overlay.key(engine::KeyCode::BACK));
    EXPECT_EQ(overlay.panel(), ServiceOverlay::Panel::None);
}

} // namespace
