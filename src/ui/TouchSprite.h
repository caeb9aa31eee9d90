#pragma once
// The button sprite: up to three child images (normal, pressed, disabled), a swallowing
// one-touch listener of its own and one click call-back that hears every phase of a claimed
// touch with its tag and whether the finger is inside.
//
// The images sit at negative z-orders with anchor (0, 0), so they fill the sprite's box and
// anything a screen adds at z-order 0 or above (a label) is drawn over them. The sprite itself
// has no texture; its content size is the normal image's.
#include "engine/base/Geometry.h"
#include "engine/render/Sprite.h"
#include "ui/ClickCallback.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Touch;
} // namespace engine

class TouchSprite : public engine::Sprite {
public:
    static constexpr int kNormalZ = -30, kSelectedZ = -20, kDisabledZ = -10;
    static constexpr int kNormalTag = 10, kSelectedTag = 20, kDisabledTag = 30;

    // Any file name may be null (no such image). Null when the sprite cannot be initialised.
    static TouchSprite* create(const char* normal, const char* selected, const char* disabled,
                               ClickCallback callback);
    template <class T, class U>
    static TouchSprite* create(const char* normal, const char* selected, const char* disabled, T* target,
                               bool (U::*fn)(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool)) {
        return create(normal, selected, disabled, ClickCallback(target, fn));
    }
    ~TouchSprite() override;

    virtual bool initWithNormalImage(const char* normal, const char* selected, const char* disabled,
                                     ClickCallback callback);
    virtual bool initWithNormalSprite(engine::Node* normal, engine::Node* selected, engine::Node* disabled,
                                      ClickCallback callback);

    void onEnter() override;
    void onExit() override;

    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event) {}
    virtual void touchDelegateRetain() { retain(); }
    virtual void touchDelegateRelease() { release(); }
    virtual void selected();
    virtual void unselected();
    virtual bool isSelected() const { return m_selected; }
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return m_enabled; }
    virtual void updateImagesVisibility();

    // A null target leaves the touch switch as it was.
    void setCallBack(ClickCallback callback);
    template <class T, class U>
    void setCallBack(T* target, bool (U::*fn)(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool)) {
        setCallBack(ClickCallback(target, fn));
    }
    bool getTouchEnable() const { return m_touchEnable; }
    void setTouchEnable(bool enable) { m_touchEnable = enable; }
    tagCLICK_EVENT_ID getClickEventId() const { return m_clickEventId; }

    virtual void setNormalImage(engine::Node* image);
    void setSelectedImage(engine::Node* image);
    void setDisabledImage(engine::Node* image);
    engine::Node* getNormalImage() const { return m_normalImage; }
    engine::Node* getSelectedImage() const { return m_selectedImage; }
    engine::Node* getDisabledImage() const { return m_disabledImage; }
    // Pressed: the normal picture a pixel smaller, slightly see-through. Disabled: the normal
    // picture darkened. Both need a normal image that is a sprite.
    void setSelectedImageAutoCreate();
    void setDisabledImageAutoCreate();

    // The sprite's box in its own anchor-relative space.
    engine::Rect rect() const;
    bool containsTouchLocation(const engine::Touch* touch) const;
    static bool getIsParentVisible(const engine::Node* node);
    // Calls the stored call-back; false when none is set.
    bool OnClick(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID phase, int tag, bool inside);

protected:
    TouchSprite();

    // Touch switch on, enabled, and the sprite and all its ancestors visible.
    bool canHandleTouch() const;
    bool hasCallback() const { return m_callback.isSet(); }
    void installImage(engine::Node*& slot, engine::Node* image, int z, int tag);

    tagCLICK_EVENT_ID m_clickEventId = CLICK_EVENT_BEGAN;
    engine::EventListenerTouchOneByOne* m_touchListener = nullptr;
    bool m_touchEnable = false;
    bool m_selected = false;
    bool m_enabled = false;
    ClickCallback m_callback;
    engine::Node* m_normalImage = nullptr;
    engine::Node* m_selectedImage = nullptr;
    engine::Node* m_disabledImage = nullptr;
};
