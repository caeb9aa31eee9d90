// The desktop overlay for the game service, drawn headless, against a real relay on 127.0.0.1,
// in the game's languages.
#include "RelayHarness.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/FontSelector.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/Label.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "host/RelayGameService.h"
#include "host/ServiceOverlay.h"
#include "support/ScreenshotFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace relaytest;

namespace {

// The overlay's words straight from one of the game's string files.
ServiceOverlay::TextLookup textsOf(const std::string& file) {
    auto table =
        std::make_shared<engine::ValueMap>(engine::FileUtils::getInstance()->getValueMapFromFile(file));
    return [table](const std::string& key) {
        auto it = table->find(key);
        return it == table->end() ? std::string() : it->second.asString();
    };
}

// The colours of the game's pictures as the overlay draws them: the panel's brown border, its
// orange head band and cream sheet, and the middle of the honey button plate.
const engine::Color4B kBorder(185, 119, 63, 255), kHeadBand(255, 190, 70, 255), kSheet(255, 248, 233, 255),
    kPlate(255, 204, 98, 255);

// The panel's picture: the largest nine-slice picture on the overlay (the others are buttons).
engine::Rect panelRect(const ServiceOverlay& o) {
    engine::Rect best;
    std::function<void(const engine::Node*)> walk = [&](const engine::Node* n) {
        for (const engine::Node* child : n->getChildren()) {
            if (dynamic_cast<const engine::NineSliceSprite*>(child)) {
                const engine::Rect r = child->getBoundingBox();
                if (r.size.width * r.size.height > best.size.width * best.size.height) best = r;
            }
            walk(child);
        }
    };
    walk(o.node());
    return best;
}

engine::Vec2 middle(const engine::Rect& r) {
    return {r.getMidX(), r.getMidY()};
}

// A colour darkened as a black shade of the given opacity over it darkens it.
engine::Color4B shaded(const engine::Color4B& c, int opacity) {
    auto dark = [opacity](uint8_t v) { return static_cast<uint8_t>(v * (255 - opacity) / 255); };
    return {dark(c.r), dark(c.g), dark(c.b), 255};
}

class ServiceOverlayTest : public testsupport::ScreenshotFixture {
protected:
    void SetUp() override {
        // Silent but working sound for the buttons' click, also outside CTest.
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        ScreenshotFixture::SetUp();
        engine::FileUtils::getInstance()->setAssetRoot(VELUMI_ASSET_DIR);
        engine::FileUtils::getInstance()->setGameSearchPaths();
        // The click reads the sound setting: from a settings store of this test's own.
        engine::FileUtils::getInstance()->setWritablePath(dataDir.str());
        english = textsOf("raw/string_e.xml");
        ASSERT_EQ(english("svc_quickmatch"), "Quick match");
    }
    void TearDown() override {
        engine::FontSelector::setDefaultLanguage("en");
        ScreenshotFixture::TearDown();
    }
    static RelayGameService::Options options(const char* name) {
        RelayGameService::Options o;
        o.displayName = name;
        o.device = name;
        return o;
    }
    void signIn(RelayGameService& s) {
        Json::Value login;
        login["cmd"] = "googlelogin";
        s.handleCommand(login);
        ASSERT_TRUE(waitUntil([&] { return s.snapshot().signedIn; }));
    }
    // Steps frames and updates the overlays until `done`, at most three seconds. The overlays
    // are updated once more when it is: the connection thread may have changed the state they
    // show after their last update and before `done` looked.
    bool waitUntil(const std::function<bool()>& done) {
        const auto updateAll = [this] {
            for (ServiceOverlay* o : overlays)
                o->update();
        };
        for (int i = 0; i < 600; ++i) {
            updateAll();
            if (done()) {
                updateAll();
                return true;
            }
            step();
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    // A scene with the title's picture behind the overlay, as in the game.
    engine::Scene* backdrop() {
        engine::Scene* scene = runScene();
        if (auto* picture = engine::Sprite::create("bg/title_bg.webp")) {
            picture->setPosition(360, 640);
            scene->addChild(picture);
        }
        draw();
        return scene;
    }
    testsupport::TempDir dataDir;
    std::vector<ServiceOverlay*> overlays;
    ServiceOverlay::TextLookup english;
    // The bar's buttons, at the top of the screen.
    const engine::Vec2 quickMatchAt{120, 1230}, inviteAt{270, 1230};
};

TEST_F(ServiceOverlayTest, TheBarShowsWithTheHostButtonsAndStartsAQuickMatch) {
    LocalRelay relay;
    engine::SettingsStore sa(""), sb("");
    RelayGameService a({"127.0.0.1", relay.port()}, sa, options("Ann"));
    RelayGameService b({"127.0.0.1", relay.port()}, sb, options("Bob"));
    backdrop();
    // As in the game, the host makes the overlay before the game's picture folders are searched.
    engine::FileUtils::getInstance()->setSearchPaths({""});
    ServiceOverlay overlay(a, english);
    engine::FileUtils::getInstance()->setGameSearchPaths();
    overlays = {&overlay};
    director()->setOverlayNode(overlay.node());
    signIn(a);
    signIn(b);

    tap(quickMatchAt.x, quickMatchAt.y);
    EXPECT_EQ(overlay.panel(), ServiceOverlay::Panel::None) << "no bar, no button";
    overlay.setButtonsVisible(true);

    // The game's button plate, darker while the finger is on it; released off it, nothing happens.
    const engine::Vec2 plate(overlay.buttonRect(0).getMinX() + 16, overlay.buttonRect(0).getMidY());
    draw();
    const engine::Color4B plain = pixel(plate.x, plate.y);
    EXPECT_TRUE(testsupport::colourNear(plain, kPlate, 12));
    press(quickMatchAt.x, quickMatchAt.y);
    draw();
    const engine::Color4B held = shaded(plain, 55);
    EXPECT_TRUE(testsupport::colourNear(pixel(plate.x, plate.y), held, 6));
    move(quickMatchAt.x, 900);
    draw();
    EXPECT_TRUE(testsupport::colourNear(pixel(plate.x, plate.y), plain, 6)) << "dragged off";
    move(quickMatchAt.x, quickMatchAt.y);
    draw();
    EXPECT_TRUE(testsupport::colourNear(pixel(plate.x, plate.y), held, 6)) << "back on it";
    release(quickMatchAt.x, 900);
    draw();
    EXPECT_EQ(overlay.panel(), ServiceOverlay::Panel::None);
    EXPECT_TRUE(testsupport::colourNear(pixel(plate.x, plate.y), plain, 6));
    // The game hides the bar while the button is held: letting go starts nothing.
    press(quickMatchAt.x, quickMatchAt.y);
    overlay.setButtonsVisible(false);
    release(quickMatchAt.x, quickMatchAt.y);
    EXPECT_EQ(overlay.panel(), ServiceOverlay::Panel::None);
    overlay.setButtonsVisible(true);

    tap(quickMatchAt.x, quickMatchAt.y);
    EXPECT_EQ(overlay.panel(), ServiceOverlay::Panel::Waiting);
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
    backdrop();
    ServiceOverlay inviter(a, english), invitee(b, english);
    overlays = {&inviter, &invitee};
    signIn(a);
    signIn(b);
    inviter.setButtonsVisible(true);
    ASSERT_TRUE(inviter.touchBegan(inviteAt));
    inviter.touchEnded(inviteAt);
    ASSERT_EQ(inviter.panel(), ServiceOverlay::Panel::Invite);
    EXPECT_NE(inviter.panelText().find(a.snapshot().code.substr(0, 3)), std::string::npos)
        << "shows your code";
    inviter.key(engine::KeyCode::DIGIT_5);
    // Backspace on the keyboard takes the digit back; it is not the back key that closes the panel.
    director()->keyPressed(engine::KeyCode::BACKSPACE);
    director()->keyReleased(engine::KeyCode::BACKSPACE);
    ASSERT_EQ(inviter.panel(), ServiceOverlay::Panel::Invite);
    EXPECT_EQ(inviter.typedCode(), "");
    for (char c : b.snapshot().code)
        inviter.key(static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::DIGIT_0) + (c - '0')));
    EXPECT_EQ(inviter.typedCode(), b.snapshot().code);

    const engine::Color4B scene = pixel(20, 100);
    director()->setOverlayNode(inviter.node());
    draw();
    renderer().saveScreenshot(::testing::TempDir() + "service_overlay_invite.png");
    // The game's popup picture in the middle of the screen, the scene shaded around it.
    const engine::Rect panel = panelRect(inviter);
    EXPECT_NEAR(panel.getMidX(), 360, 0.5f);
    EXPECT_NEAR(panel.getMidY(), 640, 0.5f);
    EXPECT_TRUE(testsupport::colourNear(pixel(panel.getMinX() + 3, panel.getMidY()), kBorder, 10));
    EXPECT_TRUE(testsupport::colourNear(pixel(panel.getMidX(), panel.getMaxY() - 15), kHeadBand, 12));
    EXPECT_TRUE(testsupport::colourNear(pixel(panel.getMinX() + 40, panel.getMidY()), kSheet, 8));
    EXPECT_TRUE(testsupport::colourNear(pixel(20, 100), shaded(scene, 150), 6));
    // Close on the left and Invite on the right, on button plates along the panel's foot.
    for (int i : {3, 4}) {
        const engine::Rect r = inviter.buttonRect(i);
        EXPECT_TRUE(testsupport::colourNear(pixel(r.getMinX() + 16, r.getMidY()), kPlate, 12)) << i;
        EXPECT_LT(r.getMinY() - panel.getMinY(), 60) << i;
    }
    EXPECT_EQ(inviter.buttonLabel(3)->getString(), "Close");
    EXPECT_EQ(inviter.buttonLabel(4)->getString(), "Invite");
    EXPECT_LT(inviter.buttonRect(3).getMaxX(), 360);
    EXPECT_GT(inviter.buttonRect(4).getMinX(), 360);
    director()->setOverlayNode(nullptr);

    inviter.key(engine::KeyCode::ENTER);
    ASSERT_TRUE(waitUntil([&] { return invitee.panel() == ServiceOverlay::Panel::Invitation; }));
    EXPECT_NE(invitee.panelText().find("Ann"), std::string::npos);
    const engine::Vec2 accept = middle(invitee.buttonRect(4));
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
    backdrop();
    ServiceOverlay overlay(a, english);
    overlays = {&overlay};
    signIn(a);
    Json::Value score;
    score["cmd"] = "changeleaderboard_multiwin";
    score["value"] = 7;
    a.handleCommand(score);
    Json::Value view;
    view["cmd"] = "googleleaderboard";
    a.handleCommand(view);
    ASSERT_TRUE(waitUntil([&] {
        return overlay.panel() == ServiceOverlay::Panel::Leaderboards &&
               overlay.panelText().find("Ann  7") != std::string::npos;
    })) << overlay.panelText();
    EXPECT_NE(overlay.panelText().find("You: #1  7"), std::string::npos);

    // The back key closes the panel, and neither its press nor its release reaches the game
    // (the title asks to quit as the key comes up); with no panel open the game has it again.
    int gameKeys = 0;
    auto* game = engine::EventListenerKeyboard::create();
    game->onKeyPressed = [&](engine::KeyCode, engine::Event*) { ++gameKeys; };
    game->onKeyReleased = [&](engine::KeyCode, engine::Event*) { ++gameKeys; };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(game,
                                                                             director()->getRunningScene());
    director()->keyPressed(engine::KeyCode::BACK);
    director()->keyReleased(engine::KeyCode::BACK);
    EXPECT_EQ(overlay.panel(), ServiceOverlay::Panel::None);
    EXPECT_EQ(gameKeys, 0);
    director()->keyPressed(engine::KeyCode::BACK);
    director()->keyReleased(engine::KeyCode::BACK);
    EXPECT_EQ(gameKeys, 2);
}

// Every label shown lies inside its button, the title and body inside the panel, clear of each
// other and of the buttons; the buttons sit on the panel, a lone one in the middle; the panel fits
// on the screen.
void expectLaidOut(const ServiceOverlay& o) {
    auto inside = [](const engine::Rect& in, const engine::Rect& out) {
        return in.getMinX() >= out.getMinX() - 0.5f && in.getMaxX() <= out.getMaxX() + 0.5f &&
               in.getMinY() >= out.getMinY() - 0.5f && in.getMaxY() <= out.getMaxY() + 0.5f;
    };
    for (int i = 0; i < 5; ++i) {
        const engine::Label* label = o.buttonLabel(i);
        if (!label) continue;
        EXPECT_FALSE(label->getString().empty()) << "button " << i;
        EXPECT_TRUE(inside(label->getBoundingBox(), o.buttonRect(i)))
            << "button " << i << " '" << label->getString() << "' " << label->getContentSize().width;
    }
    if (o.panel() == ServiceOverlay::Panel::None) return;
    const engine::Rect panel = panelRect(o);
    EXPECT_TRUE(inside(panel, engine::Rect(0, 0, 720, 1280)));
    const engine::Rect title = o.titleLabel()->getBoundingBox();
    const engine::Rect body = o.bodyLabel()->getBoundingBox();
    EXPECT_TRUE(inside(title, panel)) << o.titleLabel()->getString();
    EXPECT_TRUE(inside(body, panel)) << o.bodyLabel()->getString();
    EXPECT_FALSE(title.intersectsRect(body)) << o.panelText();
    for (int i : {3, 4}) {
        if (!o.buttonLabel(i)) continue;
        EXPECT_TRUE(inside(o.buttonRect(i), panel)) << i;
        EXPECT_FALSE(body.intersectsRect(o.buttonRect(i))) << o.panelText();
        EXPECT_FALSE(o.buttonRect(i).intersectsRect(o.buttonRect(7 - i)) && o.buttonLabel(7 - i)) << i;
    }
    if (o.buttonLabel(3) && !o.buttonLabel(4)) {
        EXPECT_NEAR(o.buttonRect(3).getMidX(), panel.getMidX(), 0.5f);
    }
}

std::string withBreaks(std::string text) {
    std::replace(text.begin(), text.end(), '|', '\n');
    return text;
}

TEST_F(ServiceOverlayTest, EveryPanelSpeaksThePlayersLanguageAndFitsItsBoxes) {
    LocalRelay relay;
    engine::SettingsStore sa(""), sb("");
    RelayGameService a({"127.0.0.1", relay.port()}, sa, options("Ann"));
    RelayGameService b({"127.0.0.1", relay.port()}, sb, options("Bob"));
    backdrop();
    // As in the game: the overlay is made before the string table is loaded.
    ServiceOverlay inviter(a), invitee(b);
    overlays = {&inviter, &invitee};
    signIn(a);
    signIn(b);
    for (const char* cmd : {"changeleaderboard_multiwin", "unlockachivement"}) {
        Json::Value c;
        c["cmd"] = cmd;
        c["value"] = cmd[0] == 'u' ? Json::Value("achievement_win_10") : Json::Value(12);
        c["subvalue"] = 12;
        a.handleCommand(c);
    }
    inviter.setButtonsVisible(true);
    const char* dir = std::getenv("VELUMI_SCREENSHOT_DIR");
    const std::string out = dir ? dir : ::testing::TempDir();
    auto command = [](RelayGameService& s, const char* cmd) {
        Json::Value c;
        c["cmd"] = cmd;
        s.handleCommand(c);
    };

    const std::pair<const char*, const char*> languages[] = {
        {"en", "raw/string_e.xml"},  {"ko", "raw/string_k.xml"},  {"ja", "raw/string_j.xml"},
        {"th", "raw/string_th.xml"}, {"hi", "raw/string_hi.xml"}, {"ru", "raw/string_ru.xml"},
        {"long", nullptr},
    };
    // "long": every English text four times over, as a wordier translation might be.
    const ServiceOverlay::TextLookup wordy = [this](const std::string& key) {
        const std::string e = english(key);
        return key == "svc_invites" ? e + " and would like to play a long game of cards with you right now"
                                    : e + " " + e + " " + e + " " + e;
    };
    for (const auto& [language, file] : languages) {
        SCOPED_TRACE(language);
        engine::FontSelector::setDefaultLanguage(language == std::string("long") ? "en" : language);
        const ServiceOverlay::TextLookup texts = file ? textsOf(file) : wordy;
        inviter.setTexts(texts);
        invitee.setTexts(texts);
        auto shoot = [&](ServiceOverlay& o, const char* what) {
            expectLaidOut(o);
            director()->setOverlayNode(o.node());
            draw();
            renderer().saveScreenshot(out + "/service_overlay_" + language + "_" + what + ".png");
            director()->setOverlayNode(nullptr);
        };
        auto has = [](const ServiceOverlay& o, const std::string& text) {
            return o.panelText().find(withBreaks(text)) != std::string::npos;
        };
        ASSERT_NE(inviter.buttonLabel(0), nullptr);
        EXPECT_EQ(inviter.buttonLabel(0)->getString(), texts("svc_quickmatch"));
        shoot(inviter, "bar");

        tap(quickMatchAt.x, quickMatchAt.y);
        ASSERT_TRUE(waitUntil([&] { return a.snapshot().waiting; }));
        EXPECT_TRUE(has(inviter, texts("svc_searching"))) << inviter.panelText();
        shoot(inviter, "waiting");
        const float waitingHeight = panelRect(inviter).size.height;
        inviter.key(engine::KeyCode::BACK);
        ASSERT_TRUE(waitUntil([&] { return !a.snapshot().waiting; }));

        tap(inviteAt.x, inviteAt.y);
        for (char c : b.snapshot().code)
            inviter.key(static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::DIGIT_0) + (c - '0')));
        EXPECT_TRUE(has(inviter, texts("svc_yourcode")) && has(inviter, texts("svc_theircode")));
        inviter.key(engine::KeyCode::ENTER);
        ASSERT_TRUE(waitUntil([&] { return invitee.panel() == ServiceOverlay::Panel::Invitation; }));
        std::string invites = withBreaks(texts("svc_invites"));
        invites.replace(invites.find("%s"), 2, "Ann");
        EXPECT_NE(invitee.panelText().find(invites), std::string::npos) << invitee.panelText();
        shoot(invitee, "invitation");
        // The inviter's open panel holds the shared touches: this machine's overlay is touched.
        const engine::Vec2 decline(invitee.buttonRect(3).getMidX(), invitee.buttonRect(3).getMidY());
        ASSERT_TRUE(invitee.touchBegan(decline));
        invitee.touchEnded(decline);
        EXPECT_EQ(invitee.panel(), ServiceOverlay::Panel::None);
        ASSERT_TRUE(waitUntil([&] { return has(inviter, texts("svc_declined")); })) << inviter.panelText();
        shoot(inviter, "invite");
        inviter.key(engine::KeyCode::BACK);

        command(a, "googleleaderboard");
        // The three boards are answered one by one; the panel shows each as it comes.
        ASSERT_TRUE(waitUntil([&] {
            return inviter.panel() == ServiceOverlay::Panel::Leaderboards &&
                   a.snapshot().leaderboards.size() == 3 && has(inviter, "Ann  12");
        })) << inviter.panelText();
        EXPECT_TRUE(has(inviter, texts("svc_board_singlescore")) && has(inviter, texts("svc_noscore")));
        shoot(inviter, "leaderboards");
        // The panel is as tall as what it holds: three boards need more than one line of waiting.
        EXPECT_GT(panelRect(inviter).size.height, waitingHeight + 100);
        inviter.key(engine::KeyCode::BACK);

        command(a, "googleachivement");
        ASSERT_TRUE(waitUntil([&] {
            return inviter.panel() == ServiceOverlay::Panel::Achievements &&
                   has(inviter, texts("svc_achievement_win_10") + "  (12)");
        })) << inviter.panelText();
        shoot(inviter, "achievements");
        inviter.key(engine::KeyCode::BACK);
    }
}

// A relay on 127.0.0.1 that answers the first client with the given lines and nothing else.
class ScriptedRelay {
public:
    explicit ScriptedRelay(std::vector<std::string> lines) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(m_listen, 1) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this, lines = std::move(lines)] {
            m_client = ::accept(m_listen, nullptr, nullptr);
            if (m_client < 0) return;
            for (const std::string& line : lines) {
                const std::string text = line + "\n";
                if (::send(m_client, text.data(), text.size(), MSG_NOSIGNAL) !=
                    static_cast<ssize_t>(text.size()))
                    return;
            }
        });
    }
    ~ScriptedRelay() {
        ::shutdown(m_listen, SHUT_RDWR);
        if (m_thread.joinable()) m_thread.join();
        if (m_client >= 0) ::close(m_client);
        ::close(m_listen);
    }
    uint16_t port() const { return m_port; }

private:
    int m_listen = -1;
    int m_client = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
};

TEST_F(ServiceOverlayTest, ListsOfTheWrongShapeFromTheRelayShowWhatTheyCan) {
    std::string longName;
    for (int i = 0; i < 40; ++i)
        longName += "가"; // three bytes each
    ScriptedRelay fake({
        R"({"cmd":"signedin","code":"123456789","secret":"s","name":"Ann"})",
        R"({"cmd":"leaderboard","board":"multiwin","top":{"a":1},"rank":"x","score":[1]})",
        R"({"cmd":"leaderboard","board":"singlestar","top":[5,"x",{"name":7,"score":"9"}],"rank":2,"score":3})",
        R"({"cmd":"leaderboard","board":"singlescore","top":[{"name":")" + longName +
            R"(","score":1e300}],"rank":1e300})",
        R"({"cmd":"achievements","list":[1,{"id":{"x":1},"progress":"x"},{"id":"achievement_win_10","progress":12},)"
        R"({"id":"achievement_unknown","progress":1}]})",
    });
    ASSERT_NE(fake.port(), 0);
    engine::SettingsStore sa("");
    RelayGameService a({"127.0.0.1", fake.port()}, sa, options("Ann"));
    backdrop();
    ServiceOverlay overlay(a, english);
    overlays = {&overlay};
    signIn(a);
    ASSERT_TRUE(waitUntil([&] { return a.snapshot().achievements.size() == 4; }));

    Json::Value view;
    view["cmd"] = "googleleaderboard";
    a.handleCommand(view);
    ASSERT_TRUE(waitUntil([&] { return overlay.panel() == ServiceOverlay::Panel::Leaderboards; }));
    const std::string boards = overlay.panelText();
    EXPECT_NE(boards.find("Online wins\nNo score yet"), std::string::npos) << boards;
    EXPECT_NE(boards.find("1.   0\n2.   0\n3.   0\nYou: #2  3"), std::string::npos) << boards;
    // The name is cut between characters, at most 64 bytes of it.
    EXPECT_NE(boards.find("1. " + longName.substr(0, 63) + "  0\nNo score yet"), std::string::npos) << boards;

    overlay.key(engine::KeyCode::BACK);
    view["cmd"] = "googleachivement";
    a.handleCommand(view);
    ASSERT_TRUE(waitUntil([&] { return overlay.panel() == ServiceOverlay::Panel::Achievements; }));
    EXPECT_EQ(overlay.panelText(),
              "Achievements\n  (0)\n  (0)\n10 online wins  (12)\nachievement_unknown  (1)");
}

TEST_F(ServiceOverlayTest, TheFirstSignInAsksForANameTypedInAnyScriptAndTheBarChangesItLater) {
    LocalRelay relay;
    engine::SettingsStore store("");
    RelayGameService::Options o = options("");
    o.suggestedName = "Kim";
    RelayGameService a({"127.0.0.1", relay.port()}, store, o);
    backdrop();
    ServiceOverlay overlay(a, english);
    overlays = {&overlay};
    director()->setOverlayNode(overlay.node());
    overlay.setButtonsVisible(true);
    EXPECT_FALSE(overlay.barShown()) << "signed out: no bar";

    Json::Value login;
    login["cmd"] = "googlelogin";
    a.handleCommand(login);
    ASSERT_TRUE(waitUntil([&] { return overlay.panel() == ServiceOverlay::Panel::Name; }));
    EXPECT_NE(overlay.panelText().find("Kim_"), std::string::npos) << "the account's name is offered";
    // Typed text arrives whole, Backspace takes a whole character, control characters are dropped.
    key(engine::KeyCode::BACKSPACE);
    key(engine::KeyCode::BACKSPACE);
    key(engine::KeyCode::BACKSPACE);
    director()->textInput("Mía 李");
    key(engine::KeyCode::BACKSPACE);
    director()->textInput("\x01");
    EXPECT_NE(overlay.panelText().find("Mía _"), std::string::npos) << overlay.panelText();
    key(engine::KeyCode::ENTER);
    ASSERT_TRUE(waitUntil([&] { return a.snapshot().signedIn; }));
    EXPECT_EQ(a.snapshot().name, "Mía");
    EXPECT_EQ(overlay.panel(), ServiceOverlay::Panel::None);
    EXPECT_FALSE(director()->wantsText()) << "typing goes back to the game";
    ASSERT_TRUE(waitUntil([&] { return overlay.barShown(); }));
    ASSERT_NE(overlay.buttonLabel(ServiceOverlay::kNameButton), nullptr);
    EXPECT_EQ(overlay.buttonLabel(ServiceOverlay::kNameButton)->getString(), "Mía");

    // Later, from the bar: a new name reaches the relay; Escape leaves the name as it was.
    const engine::Rect nameAt = overlay.buttonRect(ServiceOverlay::kNameButton);
    tap(nameAt.getMidX(), nameAt.getMidY());
    ASSERT_EQ(overlay.panel(), ServiceOverlay::Panel::Name);
    director()->textInput("!");
    key(engine::KeyCode::ENTER);
    ASSERT_TRUE(waitUntil([&] { return a.snapshot().name == "Mía!"; }));
    tap(nameAt.getMidX(), nameAt.getMidY());
    director()->textInput("?");
    key(engine::KeyCode::BACK);
    EXPECT_EQ(overlay.panel(), ServiceOverlay::Panel::None);
    EXPECT_EQ(a.displayName(), "Mía!");
    EXPECT_EQ(store.getText(RelayGameService::kNameKey, ""), "Mía!");
}

} // namespace

namespace {

// A relay that refuses the kept player: the overlay says so with the player's code, and its
// buttons keep the pair (also the back key and Enter) or register a new player.
TEST_F(ServiceOverlayTest, AnUnknownPlayerIsAskedBeforeANewOneIsRegistered) {
    const std::pair<const char*, const char*> languages[] = {
        {"en", "raw/string_e.xml"}, {"th", "raw/string_th.xml"}, {"hi", "raw/string_hi.xml"}};
    for (const auto& [language, file] : languages) {
        SCOPED_TRACE(language);
        ScriptedRelay fake({R"({"cmd":"signin_failed"})"});
        ASSERT_NE(fake.port(), 0);
        const RelayGameService::Address server{"127.0.0.1", fake.port()};
        engine::SettingsStore sa("");
        sa.setText(RelayGameService::codeKey(server), "123456789");
        sa.setText(RelayGameService::secretKey(server), std::string(64, 'a'));
        RelayGameService a(server, sa, options("Ann"));
        backdrop();
        engine::FontSelector::setDefaultLanguage(language);
        const ServiceOverlay::TextLookup texts = textsOf(file);
        ServiceOverlay overlay(a, texts);
        overlays = {&overlay};
        Json::Value login;
        login["cmd"] = "googlelogin";
        a.handleCommand(login);
        ASSERT_TRUE(waitUntil([&] { return overlay.panel() == ServiceOverlay::Panel::UnknownPlayer; }));
        EXPECT_NE(overlay.panelText().find("123 456 789"), std::string::npos) << overlay.panelText();
        EXPECT_EQ(overlay.buttonLabel(3)->getString(), texts("svc_later"));
        EXPECT_EQ(overlay.buttonLabel(4)->getString(), texts("svc_registernew"));
        expectLaidOut(overlay);
        const char* dir = std::getenv("VELUMI_SCREENSHOT_DIR");
        director()->setOverlayNode(overlay.node());
        draw();
        renderer().saveScreenshot((dir ? std::string(dir) : ::testing::TempDir()) + "/service_overlay_" +
                                  language + "_unknownplayer.png");
        director()->setOverlayNode(nullptr);
        overlay.key(engine::KeyCode::ENTER); // not a new player: the same as "not now"
        ASSERT_TRUE(waitUntil([&] { return overlay.panel() == ServiceOverlay::Panel::None; }));
        EXPECT_FALSE(a.snapshot().unknownPlayer);
        EXPECT_EQ(sa.getText(RelayGameService::codeKey(server), ""), "123456789");
        EXPECT_EQ(sa.getText(RelayGameService::secretKey(server), ""), std::string(64, 'a'));
    }
}

} // namespace
