#include "host/ServiceOverlay.h"

#include "engine/app/Director.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

namespace {

const engine::Color3B kPanelColour(36, 40, 48);
const engine::Color3B kButtonColour(204, 102, 0);
const engine::Color3B kBarColour(99, 122, 132);
constexpr float kFont = 30.0f;

std::string grouped(const std::string& code) {
    // 123 456 789 reads back more easily than 123456789.
    std::string out;
    for (size_t i = 0; i < code.size(); ++i) {
        if (i && i % 3 == 0) out += ' ';
        out += code[i];
    }
    return out;
}

const char* boardTitle(const std::string& board) {
    if (board == "multiwin") return "Online wins";
    if (board == "singlestar") return "Stage stars";
    return "Arcade score";
}

} // namespace

ServiceOverlay::ServiceOverlay(RelayGameService& service) : m_service(service) {
    m_root = engine::Node::create();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();

    m_bar = engine::Node::create();
    m_bar->setVisible(false);
    m_root->addChild(m_bar);
    const float barY = origin.y + visible.height - 50;
    const char* names[3] = {"Quick match", "Invite", "Boards"};
    for (int i = 0; i < 3; ++i) {
        m_barButtons.push_back(
            makeButton(m_bar, {origin.x + visible.width * (i * 2 + 1) / 6, barY}, {220, 64}));
        m_barButtons.back().back->setColor(kBarColour);
    }
    setButton(m_barButtons[0], names[0], [this] {
        m_service.quickMatch();
        open(Panel::Waiting);
    });
    setButton(m_barButtons[1], names[1], [this] { open(Panel::Invite); });
    setButton(m_barButtons[2], names[2], [this] {
        m_service.refreshBoards();
        open(Panel::Leaderboards);
    });

    m_panelNode = engine::Node::create();
    m_panelNode->setVisible(false);
    m_root->addChild(m_panelNode, 1);
    const engine::Vec2 centre(origin.x + visible.width / 2, origin.y + visible.height / 2);
    auto* shade = engine::Sprite::create();
    shade->setTextureRect(engine::Rect(0, 0, visible.width, visible.height));
    shade->setColor(engine::Color3B(0, 0, 0));
    shade->setOpacity(150);
    shade->setPosition(centre);
    m_panelNode->addChild(shade);
    auto* panel = engine::Sprite::create();
    panel->setTextureRect(engine::Rect(0, 0, 620, 760));
    panel->setColor(kPanelColour);
    panel->setPosition(centre);
    m_panelNode->addChild(panel);
    m_title = engine::Label::createWithSystemFont(
        "", "", 40, engine::Size(560, 0), engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    m_title->setTextColor(engine::Color4B(255, 200, 120, 255));
    m_title->setPosition(centre + engine::Vec2(0, 310));
    m_panelNode->addChild(m_title, 1);
    m_body = engine::Label::createWithSystemFont(
        "", "", 26, engine::Size(560, 0), engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    m_body->setTextColor(engine::Color4B(255, 255, 255, 255));
    m_body->setPosition(centre + engine::Vec2(0, 30));
    m_panelNode->addChild(m_body, 1);
    m_left = makeButton(m_panelNode, centre + engine::Vec2(-150, -300), {240, 72});
    m_right = makeButton(m_panelNode, centre + engine::Vec2(150, -300), {240, 72});

    // Before every scene's listeners, so the game never sees a touch meant for the overlay.
    m_touch = engine::EventListenerTouchOneByOne::create();
    m_touch->setSwallowTouches(true);
    m_touch->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return touchBegan(t->getLocation()); };
    m_touch->onTouchEnded = [this](engine::Touch* t, engine::Event*) { touchEnded(t->getLocation()); };
    m_keys = engine::EventListenerKeyboard::create();
    m_keys->onKeyPressed = [this](engine::KeyCode code, engine::Event* e) {
        if (key(code) && e) e->stopPropagation();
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
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->removeEventListener(m_touch.get());
    dispatcher->removeEventListener(m_keys.get());
}

ServiceOverlay::Button ServiceOverlay::makeButton(engine::Node* parent, const engine::Vec2& centre,
                                                  const engine::Size& size) {
    Button b;
    b.back = engine::Sprite::create();
    b.back->setTextureRect(engine::Rect(0, 0, size.width, size.height));
    b.back->setColor(kButtonColour);
    b.back->setPosition(centre);
    parent->addChild(b.back, 2);
    b.label = engine::Label::createWithSystemFont(
        "", "", kFont, engine::Size(), engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    b.label->setPosition(centre);
    parent->addChild(b.label, 3);
    b.rect = engine::Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
    return b;
}

void ServiceOverlay::setButton(Button& b, const std::string& text, std::function<void()> action) {
    b.label->setString(text);
    b.action = std::move(action);
    const bool on = static_cast<bool>(b.action);
    b.back->setVisible(on);
    b.label->setVisible(on);
}

bool ServiceOverlay::shown(const Button& b) const {
    if (!b.action || !b.back->isVisible()) return false;
    for (const engine::Node* n = b.back->getParent(); n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool ServiceOverlay::barShown() const {
    return m_bar->isVisible();
}

void ServiceOverlay::setButtonsVisible(bool visible) {
    m_bar->setVisible(visible);
}

std::string ServiceOverlay::panelText() const {
    return m_panel == Panel::None ? std::string() : m_title->getString() + "\n" + m_body->getString();
}

bool ServiceOverlay::touchBegan(const engine::Vec2& at) {
    m_pressed = nullptr;
    for (Button* b : {&m_left, &m_right})
        if (m_panel != Panel::None && shown(*b) && b->rect.containsPoint(at)) m_pressed = b;
    if (m_panel == Panel::None)
        for (Button& b : m_barButtons)
            if (shown(b) && b.rect.containsPoint(at)) m_pressed = &b;
    // An open panel is modal: every touch stays with the overlay.
    return m_pressed || m_panel != Panel::None;
}

void ServiceOverlay::touchEnded(const engine::Vec2& at) {
    Button* b = m_pressed;
    m_pressed = nullptr;
    if (b && b->rect.containsPoint(at) && b->action) {
        auto action = b->action; // the action may replace the buttons
        action();
    }
}

bool ServiceOverlay::key(engine::KeyCode code) {
    if (m_panel == Panel::None) return false;
    const int k = static_cast<int>(code);
    if (m_panel == Panel::Invite && k >= static_cast<int>(engine::KeyCode::DIGIT_0) &&
        k <= static_cast<int>(engine::KeyCode::DIGIT_9)) {
        if (m_typed.size() < 9)
            m_typed += static_cast<char>('0' + k - static_cast<int>(engine::KeyCode::DIGIT_0));
        refresh();
    } else if (m_panel == Panel::Invite && code == engine::KeyCode::BACKSPACE) {
        if (!m_typed.empty()) m_typed.pop_back();
        refresh();
    } else if (code == engine::KeyCode::ENTER) {
        if (m_right.action) m_right.action();
    } else if (code == engine::KeyCode::BACK) {
        if (m_panel == Panel::Waiting) m_service.cancelMatch();
        open(Panel::None);
    }
    return true;
}

void ServiceOverlay::open(Panel panel) {
    m_panel = panel;
    if (panel != Panel::Invite) m_typed.clear();
    m_panelNode->setVisible(panel != Panel::None);
    refresh();
}

void ServiceOverlay::update() {
    if (const int view = m_requestedView.exchange(0)) {
        if (view == 1) open(Panel::Achievements);
        if (view == 2) open(Panel::Leaderboards);
        if (view == 3) open(Panel::Invitation);
    }
    const RelayGameService::Snapshot s = m_service.snapshot();
    if (s.revision == m_revision) return;
    m_revision = s.revision;
    // A room opened: the game takes over from here.
    if (s.inRoom && (m_panel == Panel::Waiting || m_panel == Panel::Invite || m_panel == Panel::Invitation))
        open(Panel::None);
    else if (!s.inviterCode.empty() && m_panel == Panel::None && !s.inRoom)
        open(Panel::Invitation);
    else
        refresh();
}

void ServiceOverlay::refresh() {
    if (m_panel == Panel::None) return;
    const RelayGameService::Snapshot s = m_service.snapshot();
    auto close = [this] { open(Panel::None); };
    std::string title, body;
    setButton(m_left, "", nullptr);
    setButton(m_right, "", nullptr);
    switch (m_panel) {
    case Panel::None:
        break;
    case Panel::Waiting:
        title = "Quick match";
        body = s.signedIn ? "Looking for an opponent..." : "Not signed in.";
        setButton(m_left, "Cancel", [this] {
            m_service.cancelMatch();
            open(Panel::None);
        });
        break;
    case Panel::Invite:
        title = "Invite a friend";
        body = "Your code\n" + grouped(s.code) + "\n\nTheir code (type the digits)\n" +
               (m_typed.empty() ? std::string("_ _ _") : grouped(m_typed));
        if (s.status.rfind("invite_failed", 0) == 0) body += "\n\nThat code cannot be invited now.";
        if (s.status == "invite_sent") body += "\n\nInvitation sent; waiting for the answer.";
        if (s.status == "declined") body += "\n\nThe invitation was declined.";
        setButton(m_left, "Close", close);
        if (m_typed.size() == 9) setButton(m_right, "Invite", [this] { m_service.invite(m_typed); });
        break;
    case Panel::Invitation:
        title = "Invitation";
        body = s.inviterCode.empty() ? "The invitation is gone."
                                     : (s.inviterName.empty() ? std::string("A player") : s.inviterName) +
                                           "\ninvites you to a match.";
        setButton(m_left, "Decline", [this] {
            m_service.answerInvitation(false);
            open(Panel::None);
        });
        if (!s.inviterCode.empty())
            setButton(m_right, "Accept", [this] { m_service.answerInvitation(true); });
        break;
    case Panel::Leaderboards:
        title = "Leaderboards";
        for (const char* board : {"multiwin", "singlestar", "singlescore"}) {
            const Json::Value& b = s.leaderboards[board];
            body += std::string(boardTitle(board)) + "\n";
            if (b.isNull()) {
                body += "...\n\n";
                continue;
            }
            const Json::Value& top = b["top"];
            for (Json::ArrayIndex i = 0; i < top.size() && i < 3; ++i)
                body += std::to_string(i + 1) + ". " + top[i]["name"].asString() + "  " +
                        std::to_string(top[i]["score"].asInt64()) + "\n";
            body += b["rank"].asInt64() > 0 ? "You: #" + std::to_string(b["rank"].asInt64()) + "  " +
                                                  std::to_string(b["score"].asInt64()) + "\n\n"
                                            : "You: no score yet\n\n";
        }
        setButton(m_left, "Close", close);
        break;
    case Panel::Achievements:
        title = "Achievements";
        if (!s.achievements.isArray() || s.achievements.empty()) body = "None yet.";
        for (const Json::Value& a : s.achievements)
            body += a["id"].asString() + "  (" + std::to_string(a["progress"].asInt64()) + ")\n";
        setButton(m_left, "Close", close);
        break;
    }
    m_title->setString(title);
    m_body->setString(body);
}
