#pragma once
// What the desktop host draws over the game for its game service, where a phone shows the
// platform's own screens: a bar (quick match, invite, boards) while the game asks for the host's
// buttons, and one panel at a time: waiting for an opponent, your code and a code to invite,
// an invitation to answer, the leaderboards and the achievements. Touches on it never reach the
// game; digits, Backspace, Enter and Escape work in the invite panel. It looks like the game's own
// popups: the cream panel picture stretched to what it holds, the honey button plate with a
// pressed look and the click sound, the game's brown lettering. Every word on it comes from
// the game's string table through a lookup the application hands in (keys "svc_..."), so it
// speaks the player's language; a text too long for its button or panel is drawn smaller.
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Node.h"
#include "host/RelayGameService.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Label;
class NineSliceSprite;
} // namespace engine

class ServiceOverlay {
public:
    enum class Panel { None, Waiting, Invite, Invitation, Leaderboards, Achievements, Name, UnknownPlayer };
    // The localised text of a key, with "|" for a line break; empty when there is none.
    using TextLookup = std::function<std::string(const std::string& key)>;

    explicit ServiceOverlay(RelayGameService& service, TextLookup texts = {});
    ~ServiceOverlay();
    ServiceOverlay(const ServiceOverlay&) = delete;
    ServiceOverlay& operator=(const ServiceOverlay&) = delete;

    engine::Node* node() const { return m_root.get(); }
    // Takes new texts (the string table arrives after the host) and redraws every label.
    void setTexts(TextLookup texts);
    // Every key the overlay looks up, for the data check.
    static const std::vector<std::string>& textKeys();
    // The host's "plusBtn_visible": the bar shows while either flag is set.
    void setButtonsVisible(bool visible);
    // Main thread, every frame: takes what the connection thread reported.
    void update();

    // Design coordinates; true when the overlay took the touch.
    bool touchBegan(const engine::Vec2& at);
    void touchEnded(const engine::Vec2& at);
    // True when the overlay used the key.
    bool key(engine::KeyCode code);

    Panel panel() const { return m_panel; }
    bool barShown() const;
    std::string panelText() const; // title and body, for tests
    engine::Label* titleLabel() const { return m_title; }
    engine::Label* bodyLabel() const { return m_body; }
    // The label of a shown button (null when hidden) and where it takes touches: the bar's quick
    // match, invite and boards (0-2), the panel's left and right (3, 4), the bar's name (5).
    engine::Label* buttonLabel(int index) const;
    engine::Rect buttonRect(int index) const;
    const std::string& typedCode() const { return m_typed; }
    static constexpr int kLeft = 3, kRight = 4, kNameButton = 5;

private:
    struct Button {
        engine::NineSliceSprite* back = nullptr; // the plate, once dressed
        engine::Node* parent = nullptr;
        engine::Label* label = nullptr;
        engine::Rect rect;
        std::function<void()> action;
    };
    // The text of a key with its line breaks.
    std::string text(const std::string& key) const;
    void labelBar();
    const Button* button(int index) const;
    Button makeButton(engine::Node* parent, const engine::Vec2& centre, const engine::Size& size);
    void setButton(Button& b, const std::string& text, std::function<void()> action);
    static void place(Button& b, const engine::Vec2& centre);
    bool shown(const Button& b) const;
    void press(Button* b);
    void touchMoved(const engine::Vec2& at);
    // Runs a button's action with the game's click.
    void click(const Button& b);
    void playClick();
    void open(Panel panel);
    // The name panel takes typed text while it is open.
    void typeText(const std::string& utf8);
    void closeName();
    // Rewrites the open panel from the service's state: each panel fills its own title, body and
    // buttons, then the panel is fitted around them.
    void refresh();
    struct PanelWords {
        std::string title, body;
    };
    PanelWords waitingPanel(const RelayGameService::Snapshot& s);
    PanelWords invitePanel(const RelayGameService::Snapshot& s);
    PanelWords invitationPanel(const RelayGameService::Snapshot& s);
    PanelWords leaderboardsPanel(const RelayGameService::Snapshot& s);
    PanelWords namePanel();
    PanelWords unknownPlayerPanel();
    PanelWords achievementsPanel(const RelayGameService::Snapshot& s);
    // Sizes the panel to its title, body and buttons and places them on it.
    void layOut();
    // Puts the game's pictures on the panel and the buttons, where they are not yet.
    void dress();

    RelayGameService& m_service;
    TextLookup m_texts;
    engine::RefPtr<engine::Node> m_root;
    engine::Node* m_bar = nullptr;
    engine::Node* m_panelNode = nullptr;
    engine::NineSliceSprite* m_panelPicture = nullptr;
    engine::Vec2 m_centre;
    engine::Size m_panelSize;
    std::string m_clickSound;
    engine::Label* m_title = nullptr;
    engine::Label* m_body = nullptr;
    std::vector<Button> m_barButtons;
    Button m_left, m_right;
    Button* m_pressed = nullptr;
    Panel m_panel = Panel::None;
    std::string m_typed;
    // Keys whose press the overlay used: their release is the overlay's too.
    std::vector<engine::KeyCode> m_heldKeys;
    std::atomic<int> m_requestedView{0};
    uint64_t m_revision = ~0ull;
    bool m_wantBar = false; // the game asks for the host's buttons
    engine::RefPtr<engine::EventListenerTouchOneByOne> m_touch;
    engine::RefPtr<engine::EventListenerKeyboard> m_keys;
};
