#pragma once
// One touchable picture of a card (its back or its face): the picture, a pressed look while a
// claimed touch is inside it, and one call-back that hears every phase of a touch it claimed.
// It hears touches only while it and all its ancestors are visible, so of the two pictures of
// a card lying on the same spot only the one shown takes the touch.
//
// A cancelled touch reaches the call-back as an end outside the picture, so whoever counts
// touches in progress always hears that one is over.
#include "engine/render/Sprite.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Renderer;
class Touch;
} // namespace engine

class CardSprite : public engine::Sprite {
public:
    // Same numbers as the toolkit's click phases.
    enum Phase { PHASE_BEGAN = 0, PHASE_MOVED = 1, PHASE_ENDED = 2 };
    // Answers, on a began, whether the picture claims the touch.
    using Callback = std::function<bool(CardSprite* sender, engine::Touch* touch, Phase phase, bool inside)>;

    // The pressed look: the same picture, see-through and slightly smaller.
    static constexpr std::uint8_t kPressedOpacity = 200;
    static constexpr float kPressedScaleX = 0.98f, kPressedScaleY = 0.95f;

    // A picture that cannot be loaded leaves a plain grey rectangle of `fallback` size, so a
    // broken install still shows a card that can be played.
    static CardSprite* create(const std::string& picture, Callback callback, const engine::Size& fallback);
    ~CardSprite() override;

    void setCallback(Callback callback) { m_callback = std::move(callback); }
    const std::string& picture() const { return m_picture; }
    bool isPressed() const { return m_pressed; }
    engine::Sprite* pressedImage() const { return m_pressedImage; }
    bool containsTouch(const engine::Touch* touch) const;

    void onEnter() override;
    void onExit() override;
    // While pressed only the pressed look is drawn.
    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

private:
    CardSprite();
    bool initWithPicture(const std::string& picture, Callback callback, const engine::Size& fallback);
    bool shownWithAncestors() const;
    void setPressed(bool pressed);
    bool call(engine::Touch* touch, Phase phase, bool inside);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    std::string m_picture;
    Callback m_callback;
    engine::EventListenerTouchOneByOne* m_listener = nullptr;
    engine::Sprite* m_pressedImage = nullptr; // a child
    bool m_pressed = false;
};
