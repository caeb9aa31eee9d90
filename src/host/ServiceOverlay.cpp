#include "host/ServiceOverlay.h"

#include "engine/app/Director.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/FontSelector.h"
#include "engine/render/Label.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/Utf8.h"

#include <algorithm>

namespace {

// The game's popup panel (a cream sheet under an orange head band) and the honey plate of its
// menu buttons, both stretched without stretching their rounded corners.
constexpr const char* kPanelPicture = "common/popup_0.webp";
const engine::Rect kPanelInsets(31, 31, 34, 34);
constexpr const char* kButtonPicture = "common/popup_1.webp";
const engine::Rect kButtonInsets(34, 32, 332, 38);
// The heavy face the game's pictures are lettered in, in the face of each language's script.
constexpr const char* kHeavyFont = engine::FontSelector::kHeaviestSans;
// The game's browns: cocoa for headings and button words, the darkest for running text.
const engine::Color4B kTitleColour(107, 63, 36, 255);
const engine::Color4B kBodyColour(61, 42, 30, 255);
const engine::Color3B kPlain(255, 255, 255);
const engine::Color3B kPressed(200, 200, 200);
constexpr std::uint8_t kShade = 150;
constexpr float kTitleFont = 40.0f;
constexpr float kBodyFont = 28.0f;
constexpr float kButtonFont = 32.0f;
constexpr float kPanelWidth = 620.0f;
constexpr float kTextWidth = 540.0f;
// Room for the title and for the body; a longer text is drawn smaller.
constexpr float kTitleHeight = 110.0f;
constexpr float kBodyHeight = 680.0f;
// The panel from the top down: the picture's border and head band, air, the title, a gap, the
// body, a gap, the buttons, air and the bottom border.
constexpr float kHeadBand = 31.0f;
constexpr float kTopAir = 26.0f;
constexpr float kTitleGap = 22.0f;
constexpr float kButtonGap = 34.0f;
constexpr float kBottomAir = 44.0f;
constexpr float kMinPanelHeight = 420.0f;
const engine::Size kPanelButton(260, 84);
// A pair of buttons sits this far left and right of the middle; a lone one in the middle.
constexpr float kButtonSpread = 145.0f;
const engine::Size kBarButton(170, 70);
constexpr int kBarButtons = 4;
constexpr float kBarTopAir = 24.0f;
// Space kept free inside a button around its label.
constexpr float kButtonPadX = 20.0f;
constexpr float kButtonPadY = 10.0f;
constexpr const char* kEffectTable = "raw/SoundEffects.plist";
// What the relay's lists may put on the panel.
constexpr size_t kNameBytes = 64;
constexpr Json::ArrayIndex kAchievementRows = 12;

const char* const kBoards[3] = {"multiwin", "singlestar", "singlescore"};
const char* const kAchievements[10] = {"achievement_3_star",          "achievement_30_star",
                                       "achievement_300_star",        "achievement_900_star",
                                       "achievement_1500_star",       "achievement_arcade_5_clear",
                                       "achievement_arcade_10_clear", "achievement_arcade_30_clear",
                                       "achievement_win_10",          "achievement_win_100"};

std::string grouped(const std::string& code) {
    // 123 456 789 reads back more easily than 123456789.
    std::string out;
    for (size_t i = 0; i < code.size(); ++i) {
        if (i && i % 3 == 0) out += ' ';
        out += code[i];
    }
    return out;
}

// The relay's lists are read field by field: a member of the wrong type reads as empty or 0
// rather than stopping the game, and a long name is cut between characters.
const Json::Value& member(const Json::Value& v, const char* key) {
    static const Json::Value none;
    return v.isObject() ? v[key] : none;
}

std::string textOf(const Json::Value& v, size_t max) {
    if (!v.isString()) return {};
    std::string s = v.asString();
    if (s.size() <= max) return s;
    size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
        --cut;
    return s.substr(0, cut);
}

int64_t numberOf(const Json::Value& v) {
    return v.isInt64() ? v.asInt64() : 0;
}

// Draws a label smaller when its text would spill out of a width x height box; never larger.
void fit(engine::Label* label, float width, float height) {
    const engine::Size size = label->getContentSize();
    float scale = 1.0f;
    if (size.width > width && size.width > 0) scale = width / size.width;
    if (size.height > height && size.height > 0) scale = std::min(scale, height / size.height);
    label->setScale(scale);
}

} // namespace

const std::vector<std::string>& ServiceOverlay::textKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k = {
            "svc_quickmatch", "svc_invite",      "svc_boards",       "svc_searching",      "svc_signedout",
            "svc_cancel",     "svc_invitetitle", "svc_yourcode",     "svc_theircode",      "svc_invitefailed",
            "svc_invitesent", "svc_declined",    "svc_close",        "svc_invitation",     "svc_invitegone",
            "svc_aplayer",    "svc_invites",     "svc_decline",      "svc_accept",         "svc_leaderboards",
            "svc_you",        "svc_noscore",     "svc_achievements", "svc_noachievements", "svc_nametitle",
            "svc_namebody",   "svc_namesave",    "svc_unknowntitle", "svc_unknownplayer",  "svc_later",
            "svc_registernew"};
        for (const char* board : kBoards)
            k.push_back(std::string("svc_board_") + board);
        for (const char* id : kAchievements)
            k.push_back(std::string("svc_") + id);
        return k;
    }();
    return keys;
}

ServiceOverlay::ServiceOverlay(RelayGameService& service, TextLookup texts)
    : m_service(service), m_texts(std::move(texts)) {
    m_root = engine::Node::create();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();

    m_bar = engine::Node::create();
    m_bar->setVisible(false);
    m_root->addChild(m_bar);
    // The bar's plates keep clear of the screen's top edge.
    const float barY = origin.y + visible.height - kBarButton.height / 2 - kBarTopAir;
    for (int i = 0; i < kBarButtons; ++i)
        m_barButtons.push_back(makeButton(
            m_bar, {origin.x + visible.width * static_cast<float>(i * 2 + 1) / (2 * kBarButtons), barY},
            kBarButton));
    labelBar();

    m_panelNode = engine::Node::create();
    m_panelNode->setVisible(false);
    m_root->addChild(m_panelNode, 1);
    m_centre = engine::Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2);
    auto* shade = engine::Sprite::create();
    shade->setTextureRect(engine::Rect(0, 0, visible.width, visible.height));
    shade->setColor(engine::Color3B(0, 0, 0));
    shade->setOpacity(kShade);
    shade->setPosition(m_centre);
    m_panelNode->addChild(shade);
    m_title =
        engine::Label::createWithSystemFont("", kHeavyFont, kTitleFont, engine::Size(kTextWidth, 0),
                                            engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    m_title->setTextColor(kTitleColour);
    m_panelNode->addChild(m_title, 1);
    m_body =
        engine::Label::createWithSystemFont("", kHeavyFont, kBodyFont, engine::Size(kTextWidth, 0),
                                            engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    m_body->setTextColor(kBodyColour);
    m_panelNode->addChild(m_body, 1);
    m_left = makeButton(m_panelNode, m_centre, kPanelButton);
    m_right = makeButton(m_panelNode, m_centre, kPanelButton);
    layOut();

    // Before every scene's listeners, so the game never sees a touch meant for the overlay.
    m_touch = engine::EventListenerTouchOneByOne::create();
    m_touch->setSwallowTouches(true);
    m_touch->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return touchBegan(t->getLocation()); };
    m_touch->onTouchMoved = [this](engine::Touch* t, engine::Event*) { touchMoved(t->getLocation()); };
    m_touch->onTouchEnded = [this](engine::Touch* t, engine::Event*) { touchEnded(t->getLocation()); };
    m_touch->onTouchCancelled = [this](engine::Touch*, engine::Event*) { press(nullptr); };
    m_keys = engine::EventListenerKeyboard::create();
    m_keys->onKeyPressed = [this](engine::KeyCode code, engine::Event* e) {
        if (!key(code)) return;
        // Once each: a key held down may repeat its press.
        if (std::find(m_heldKeys.begin(), m_heldKeys.end(), code) == m_heldKeys.end())
            m_heldKeys.push_back(code);
        if (e) e->stopPropagation();
    };
    // The game acts on some keys as they come up (the back key asks to quit on the title): a key
    // that closed a panel must not do that as well.
    m_keys->onKeyReleased = [this](engine::KeyCode code, engine::Event* e) {
        const auto held = std::find(m_heldKeys.begin(), m_heldKeys.end(), code);
        if (held == m_heldKeys.end()) return;
        m_heldKeys.erase(held);
        if (e) e->stopPropagation();
    };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithFixedPriority(m_touch.get(), -100);
    dispatcher->addEventListenerWithFixedPriority(m_keys.get(), -100);

    m_service.setViewListener([this](int view) {
        if (view) m_requestedView = view;
    });
}

ServiceOverlay::~ServiceOverlay() {
    m_service.setViewListener(nullptr);
    if (m_panel == Panel::Name) engine::Director::getInstance()->setTextReceiver(nullptr);
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->removeEventListener(m_touch.get());
    dispatcher->removeEventListener(m_keys.get());
}

ServiceOverlay::Button ServiceOverlay::makeButton(engine::Node* parent, const engine::Vec2& centre,
                                                  const engine::Size& size) {
    Button b;
    b.parent = parent;
    b.label =
        engine::Label::createWithSystemFont("", kHeavyFont, kButtonFont, engine::Size(),
                                            engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    b.label->setTextColor(kTitleColour);
    parent->addChild(b.label, 3);
    b.rect.size = size;
    place(b, centre);
    return b;
}

void ServiceOverlay::place(Button& b, const engine::Vec2& centre) {
    if (b.back) b.back->setPosition(centre);
    b.label->setPosition(centre);
    b.rect.origin = engine::Vec2(centre.x - b.rect.size.width / 2, centre.y - b.rect.size.height / 2);
}

void ServiceOverlay::setButton(Button& b, const std::string& text, std::function<void()> action) {
    b.label->setString(text);
    fit(b.label, b.rect.size.width - 2 * kButtonPadX, b.rect.size.height - 2 * kButtonPadY);
    b.action = std::move(action);
    const bool on = static_cast<bool>(b.action);
    if (b.back) b.back->setVisible(on);
    b.label->setVisible(on);
}

std::string ServiceOverlay::text(const std::string& key) const {
    std::string s = m_texts ? m_texts(key) : std::string();
    std::replace(s.begin(), s.end(), '|', '\n');
    return s;
}

void ServiceOverlay::setTexts(TextLookup texts) {
    m_texts = std::move(texts);
    labelBar();
    refresh();
}

void ServiceOverlay::labelBar() {
    setButton(m_barButtons[0], text("svc_quickmatch"), [this] {
        m_service.quickMatch();
        open(Panel::Waiting);
    });
    setButton(m_barButtons[1], text("svc_invite"), [this] { open(Panel::Invite); });
    setButton(m_barButtons[2], text("svc_boards"), [this] {
        m_service.refreshBoards();
        open(Panel::Leaderboards);
    });
    // The player's own name, which opens the panel that changes it.
    const std::string name = m_service.snapshot().name;
    setButton(m_barButtons[3], name.empty() ? text("svc_nametitle") : name, [this] { open(Panel::Name); });
}

const ServiceOverlay::Button* ServiceOverlay::button(int index) const {
    if (index >= 0 && index < 3) return &m_barButtons[static_cast<size_t>(index)];
    if (index == kNameButton) return &m_barButtons[3];
    if (index == kLeft) return &m_left;
    if (index == kRight) return &m_right;
    return nullptr;
}

engine::Label* ServiceOverlay::buttonLabel(int index) const {
    const Button* b = button(index);
    return b && shown(*b) ? b->label : nullptr;
}

engine::Rect ServiceOverlay::buttonRect(int index) const {
    const Button* b = button(index);
    return b ? b->rect : engine::Rect();
}

bool ServiceOverlay::shown(const Button& b) const {
    if (!b.action || !b.label->isVisible()) return false;
    for (const engine::Node* n = b.label->getParent(); n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool ServiceOverlay::barShown() const {
    return m_bar->isVisible();
}

void ServiceOverlay::setButtonsVisible(bool visible) {
    if (visible) dress();
    m_wantBar = visible;
    m_bar->setVisible(visible && m_service.snapshot().signedIn);
}

void ServiceOverlay::dress() {
    // The pictures lie in the game's asset folders, which are searched only once the game has
    // started, after the host made the overlay; so they go on when first shown (and again while
    // one cannot be found).
    auto* files = engine::FileUtils::getInstance();
    if (!m_panelPicture && !files->fullPathForFilename(kPanelPicture).empty()) {
        m_panelPicture = engine::NineSliceSprite::create(kPanelPicture, kPanelInsets);
        m_panelPicture->setPosition(m_centre);
        m_panelPicture->setContentSize(m_panelSize);
        m_panelNode->addChild(m_panelPicture);
    }
    if (files->fullPathForFilename(kButtonPicture).empty()) return;
    auto plate = [this](Button& b) {
        if (b.back) return;
        b.back = engine::NineSliceSprite::create(kButtonPicture, kButtonInsets);
        b.back->setContentSize(b.rect.size);
        b.back->setPosition(b.rect.getMidX(), b.rect.getMidY());
        b.back->setVisible(b.label->isVisible());
        b.back->setColor(m_pressed == &b ? kPressed : kPlain);
        b.parent->addChild(b.back, 2);
    };
    for (Button& b : m_barButtons)
        plate(b);
    plate(m_left);
    plate(m_right);
}

std::string ServiceOverlay::panelText() const {
    return m_panel == Panel::None ? std::string() : m_title->getString() + "\n" + m_body->getString();
}

bool ServiceOverlay::touchBegan(const engine::Vec2& at) {
    Button* hit = nullptr;
    for (Button* b : {&m_left, &m_right})
        if (m_panel != Panel::None && shown(*b) && b->rect.containsPoint(at)) hit = b;
    if (m_panel == Panel::None)
        for (Button& b : m_barButtons)
            if (shown(b) && b.rect.containsPoint(at)) hit = &b;
    press(hit);
    // An open panel is modal: every touch stays with the overlay.
    return m_pressed || m_panel != Panel::None;
}

void ServiceOverlay::touchMoved(const engine::Vec2& at) {
    // The button looks pressed while the finger is on it, as the game's buttons do.
    if (m_pressed && m_pressed->back)
        m_pressed->back->setColor(m_pressed->rect.containsPoint(at) ? kPressed : kPlain);
}

void ServiceOverlay::touchEnded(const engine::Vec2& at) {
    Button* b = m_pressed;
    press(nullptr);
    // A button hidden while it was held (a room opened, Escape closed the panel) does nothing.
    if (b && b->rect.containsPoint(at) && shown(*b)) click(*b);
}

void ServiceOverlay::press(Button* b) {
    if (m_pressed && m_pressed->back) m_pressed->back->setColor(kPlain);
    m_pressed = b;
    if (m_pressed && m_pressed->back) m_pressed->back->setColor(kPressed);
}

void ServiceOverlay::click(const Button& b) {
    if (!b.action) return;
    playClick();
    auto action = b.action; // the action may replace the buttons
    action();
}

void ServiceOverlay::playClick() {
    // The game's own click, unless the player turned sound effects off (M or the options).
    if (!engine::SettingsStore::getInstance()->getBool("snd_on", true)) return;
    if (m_clickSound.empty()) {
        auto* files = engine::FileUtils::getInstance();
        const std::string table = files->fullPathForFilename(kEffectTable);
        if (table.empty()) return;
        const engine::ValueMap effects = files->getValueMapFromFile(table);
        const auto it = effects.find("BTN_CLICK");
        if (it == effects.end() || it->second.asString().empty()) return;
        m_clickSound = "mfx/" + it->second.asString();
    }
    engine::AudioEngine::getInstance()->playEffect(m_clickSound);
}

bool ServiceOverlay::key(engine::KeyCode code) {
    if (m_panel == Panel::None) return false;
    if (m_panel == Panel::Name) {
        // Letters and digits arrive as typed text; these keys edit and answer.
        if (code == engine::KeyCode::BACKSPACE && !m_typed.empty()) {
            size_t cut = m_typed.size() - 1;
            while (cut > 0 && (static_cast<unsigned char>(m_typed[cut]) & 0xC0) == 0x80)
                --cut;
            m_typed.erase(cut);
            refresh();
        } else if (code == engine::KeyCode::ENTER) {
            click(m_right);
        } else if (code == engine::KeyCode::BACK) {
            closeName();
        }
        return true;
    }
    const int k = static_cast<int>(code);
    if (m_panel == Panel::Invite && k >= static_cast<int>(engine::KeyCode::DIGIT_0) &&
        k <= static_cast<int>(engine::KeyCode::DIGIT_9)) {
        if (m_typed.size() < 9)
            m_typed += static_cast<char>('0' + k - static_cast<int>(engine::KeyCode::DIGIT_0));
        refresh();
    } else if (m_panel == Panel::Invite && code == engine::KeyCode::BACKSPACE && !m_typed.empty()) {
        m_typed.pop_back();
        refresh();
    } else if (code == engine::KeyCode::ENTER) {
        // A new player is never made by a key pressed in passing: that takes its button.
        click(m_panel == Panel::UnknownPlayer ? m_left : m_right);
    } else if (code == engine::KeyCode::BACK || code == engine::KeyCode::BACKSPACE) {
        if (m_panel == Panel::Waiting) m_service.cancelMatch();
        if (m_panel == Panel::UnknownPlayer) m_service.keepPlayer();
        open(Panel::None);
    }
    return true;
}

void ServiceOverlay::open(Panel panel) {
    if (panel != Panel::None) dress();
    auto* director = engine::Director::getInstance();
    if (m_panel == Panel::Name && panel != Panel::Name) director->setTextReceiver(nullptr);
    const bool naming = panel == Panel::Name && m_panel != Panel::Name;
    m_panel = panel;
    if (panel != Panel::Invite) m_typed.clear();
    if (naming) {
        m_typed = m_service.displayName();
        director->setTextReceiver([this](const std::string& utf8) { typeText(utf8); });
    }
    m_panelNode->setVisible(panel != Panel::None);
    refresh();
}

void ServiceOverlay::typeText(const std::string& utf8) {
    if (m_panel != Panel::Name) return;
    // Whole characters only, up to what the relay keeps; control characters are dropped.
    for (char32_t cp : engine::utf8::decode(utf8)) {
        if (!RelayGameService::isNameCharacter(cp)) continue;
        std::string next = m_typed;
        engine::utf8::append(next, cp);
        if (next.size() > RelayGameService::kMaxNameBytes) break;
        m_typed = next;
    }
    refresh();
}

void ServiceOverlay::closeName() {
    // A sign-in that waited for the name does not go on.
    m_service.cancelName();
    open(Panel::None);
}

void ServiceOverlay::update() {
    if (const int view = m_requestedView.exchange(0)) {
        if (view == 1) open(Panel::Achievements);
        if (view == 2) open(Panel::Leaderboards);
        if (view == 3) open(Panel::Invitation);
        if (view == 4) open(Panel::Name);
    }
    const RelayGameService::Snapshot s = m_service.snapshot();
    // The bar is for a signed-in player: it goes while the link is down and comes back with it.
    m_bar->setVisible(m_wantBar && s.signedIn);
    if (s.revision == m_revision) return;
    m_revision = s.revision;
    labelBar();
    // A room opened: the game takes over from here.
    if (s.unknownPlayer && m_panel != Panel::UnknownPlayer)
        open(Panel::UnknownPlayer);
    else if (!s.unknownPlayer && m_panel == Panel::UnknownPlayer)
        open(Panel::None);
    else if (s.inRoom &&
             (m_panel == Panel::Waiting || m_panel == Panel::Invite || m_panel == Panel::Invitation))
        open(Panel::None);
    else if (!s.inviterCode.empty() && m_panel == Panel::None && !s.inRoom)
        open(Panel::Invitation);
    else
        refresh();
}

void ServiceOverlay::refresh() {
    if (m_panel == Panel::None) return;
    const RelayGameService::Snapshot s = m_service.snapshot();
    setButton(m_left, "", nullptr);
    setButton(m_right, "", nullptr);
    PanelWords words;
    switch (m_panel) {
    case Panel::None:
        break;
    case Panel::Waiting:
        words = waitingPanel(s);
        break;
    case Panel::Invite:
        words = invitePanel(s);
        break;
    case Panel::Invitation:
        words = invitationPanel(s);
        break;
    case Panel::Leaderboards:
        words = leaderboardsPanel(s);
        break;
    case Panel::Name:
        words = namePanel();
        break;
    case Panel::UnknownPlayer:
        words = unknownPlayerPanel();
        break;
    case Panel::Achievements:
        words = achievementsPanel(s);
        break;
    }
    // Blank lines after the last one would only push the body up from the buttons.
    while (!words.body.empty() && words.body.back() == '\n')
        words.body.pop_back();
    m_title->setString(words.title);
    m_body->setString(words.body);
    fit(m_title, kTextWidth, kTitleHeight);
    fit(m_body, kTextWidth, kBodyHeight);
    layOut();
}

ServiceOverlay::PanelWords ServiceOverlay::waitingPanel(const RelayGameService::Snapshot& s) {
    setButton(m_left, text("svc_cancel"), [this] {
        m_service.cancelMatch();
        open(Panel::None);
    });
    return {text("svc_quickmatch"), text(s.signedIn ? "svc_searching" : "svc_signedout")};
}

ServiceOverlay::PanelWords ServiceOverlay::invitePanel(const RelayGameService::Snapshot& s) {
    std::string body = text("svc_yourcode") + "\n" + grouped(s.code) + "\n\n" + text("svc_theircode") + "\n" +
                       (m_typed.empty() ? std::string("_ _ _") : grouped(m_typed));
    if (s.status.rfind("invite_failed", 0) == 0) body += "\n\n" + text("svc_invitefailed");
    if (s.status == "invite_sent") body += "\n\n" + text("svc_invitesent");
    if (s.status == "declined") body += "\n\n" + text("svc_declined");
    setButton(m_left, text("svc_close"), [this] { open(Panel::None); });
    if (m_typed.size() == 9) setButton(m_right, text("svc_invite"), [this] { m_service.invite(m_typed); });
    return {text("svc_invitetitle"), body};
}

ServiceOverlay::PanelWords ServiceOverlay::invitationPanel(const RelayGameService::Snapshot& s) {
    std::string body;
    if (s.inviterCode.empty()) {
        body = text("svc_invitegone");
    } else {
        // The name goes in where the text has its "%s"; it is the other player's own text and is
        // never read as a format.
        const std::string name = s.inviterName.empty() ? text("svc_aplayer") : s.inviterName;
        body = text("svc_invites");
        const size_t at = body.find("%s");
        if (at == std::string::npos)
            body = name + "\n" + body;
        else
            body.replace(at, 2, name);
    }
    setButton(m_left, text("svc_decline"), [this] {
        m_service.answerInvitation(false);
        open(Panel::None);
    });
    if (!s.inviterCode.empty())
        setButton(m_right, text("svc_accept"), [this] { m_service.answerInvitation(true); });
    return {text("svc_invitation"), body};
}

ServiceOverlay::PanelWords ServiceOverlay::leaderboardsPanel(const RelayGameService::Snapshot& s) {
    std::string body;
    for (const char* board : kBoards) {
        const Json::Value& b = s.leaderboards[board];
        body += text(std::string("svc_board_") + board) + "\n";
        if (!b.isObject()) {
            body += "...\n\n";
            continue;
        }
        const Json::Value& top = member(b, "top");
        for (Json::ArrayIndex i = 0; top.isArray() && i < top.size() && i < 3; ++i)
            body += std::to_string(i + 1) + ". " + textOf(member(top[i], "name"), kNameBytes) + "  " +
                    std::to_string(numberOf(member(top[i], "score"))) + "\n";
        const int64_t rank = numberOf(member(b, "rank"));
        body += rank > 0 ? text("svc_you") + ": #" + std::to_string(rank) + "  " +
                               std::to_string(numberOf(member(b, "score"))) + "\n\n"
                         : text("svc_noscore") + "\n\n";
    }
    setButton(m_left, text("svc_close"), [this] { open(Panel::None); });
    return {text("svc_leaderboards"), body};
}

ServiceOverlay::PanelWords ServiceOverlay::namePanel() {
    setButton(m_left, text("svc_cancel"), [this] { closeName(); });
    if (RelayGameService::cleanName(m_typed))
        setButton(m_right, text("svc_namesave"), [this] {
            if (m_service.setDisplayName(m_typed)) open(Panel::None);
        });
    return {text("svc_nametitle"), text("svc_namebody") + "\n\n" + m_typed + "_"};
}

ServiceOverlay::PanelWords ServiceOverlay::unknownPlayerPanel() {
    setButton(m_left, text("svc_later"), [this] { m_service.keepPlayer(); });
    setButton(m_right, text("svc_registernew"), [this] { m_service.registerAnew(); });
    // The player's code goes in where the text has its "%s".
    std::string body = text("svc_unknownplayer");
    const size_t at = body.find("%s");
    if (at != std::string::npos) body.replace(at, 2, grouped(m_service.keptCode()));
    return {text("svc_unknowntitle"), body};
}

ServiceOverlay::PanelWords ServiceOverlay::achievementsPanel(const RelayGameService::Snapshot& s) {
    std::string body;
    if (!s.achievements.isArray() || s.achievements.empty()) body = text("svc_noachievements");
    for (Json::ArrayIndex i = 0;
         s.achievements.isArray() && i < s.achievements.size() && i < kAchievementRows; ++i) {
        const Json::Value& a = s.achievements[i];
        // An achievement the game does not know shows its id.
        const std::string id = textOf(member(a, "id"), kNameBytes);
        const bool known =
            std::find(std::begin(kAchievements), std::end(kAchievements), id) != std::end(kAchievements);
        const std::string name = known ? text("svc_" + id) : std::string();
        body += (name.empty() ? id : name) + "  (" + std::to_string(numberOf(member(a, "progress"))) + ")\n";
    }
    setButton(m_left, text("svc_close"), [this] { open(Panel::None); });
    return {text("svc_achievements"), body};
}

void ServiceOverlay::layOut() {
    const float titleHeight = m_title->getContentSize().height * m_title->getScale();
    const float bodyHeight = m_body->getContentSize().height * m_body->getScale();
    const float height =
        std::max(kMinPanelHeight, kHeadBand + kTopAir + titleHeight + kTitleGap + bodyHeight + kButtonGap +
                                      kPanelButton.height + kBottomAir);
    m_panelSize = engine::Size(kPanelWidth, height);
    if (m_panelPicture) m_panelPicture->setContentSize(m_panelSize);
    const float top = m_centre.y + height / 2;
    const float bottom = m_centre.y - height / 2;
    m_title->setPosition(m_centre.x, top - kHeadBand - kTopAir - titleHeight / 2);
    const float buttonY = bottom + kBottomAir + kPanelButton.height / 2;
    // The body in the middle of the room between the title and the buttons (a short panel has
    // more room than its body needs).
    const float roomTop = top - kHeadBand - kTopAir - titleHeight - kTitleGap;
    const float roomBottom = buttonY + kPanelButton.height / 2 + kButtonGap;
    m_body->setPosition(m_centre.x, (roomTop + roomBottom) / 2);
    if (m_left.action && m_right.action) {
        place(m_left, {m_centre.x - kButtonSpread, buttonY});
        place(m_right, {m_centre.x + kButtonSpread, buttonY});
    } else {
        place(m_left, {m_centre.x, buttonY});
        place(m_right, {m_centre.x, buttonY});
    }
}
