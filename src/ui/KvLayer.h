#pragma once
// Base of every screen and popup: a colour layer with its own touch and key listeners and a stack
// of child layers, each optionally modal.
//
// The enabled flags of the two listeners are the layer's touch-input and key-input switches. A
// modal addLayer switches off every layer below the new one (and the stacking layer); removeLayer
// switches them back on from the top down until the first modal entry. Touch sprites have
// listeners of their own, so their click call-backs read the owning layer's touch switch
// (isTouchInputEnabled) and refuse while it is off.
#include "app/LayerListener.h"
#include "engine/base/Geometry.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Layer.h"
#include "ui/_LayerData.h"

#include <memory>
#include <vector>

namespace engine {
class Event;
class EventListenerKeyboard;
class EventListenerTouchAllAtOnce;
class Touch;
} // namespace engine

class KvLayer : public engine::ColorLayer, public LayerListener {
public:
    static KvLayer* create();
    static KvLayer* create(const engine::Color4B& color);
    ~KvLayer() override;

    void onEnter() override;
    void onEnterTransitionFinished() override;
    void onExit() override;
    void onExitTransitionStarted() override;

    // Transparent, covering the visible area; enables both input switches.
    bool init() override;

    virtual void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) {}
    virtual void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) {}
    virtual void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) {}
    virtual void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event) {}
    virtual void onKeyPressed(engine::KeyCode code, engine::Event* event) {}
    virtual void onKeyReleased(engine::KeyCode code, engine::Event* event) {}

    // The same as init() with the given fill colour.
    bool init(const engine::Color4B& color);

    void onResume() override {}
    void onPause() override {}

    // --- the stack --------------------------------------------------------------------------
    // Makes the layer a child of this one with the given z-order and puts it on top of the stack.
    bool addLayer(KvLayer* layer, bool modal, int zOrder);
    // Takes every entry of the layer off the stack and removes it from the children with clean-up,
    // then re-applies the input rule. False only when the stack was empty.
    bool removeLayer(KvLayer* layer);
    // For call-backs of the layer itself: the removal runs on this layer's next 0.01 s step.
    bool removeLayerLater(KvLayer* layer);
    void removeLayerLaterTimer(float dt);
    bool isUpLayerExistAndModal() const;

    // --- input switches ---------------------------------------------------------------------
    bool isTouchInputEnabled() const;
    void setTouchInputEnabled(bool enabled);
    bool isKeyInputEnabled() const;
    void setKeyInputEnabled(bool enabled);
    engine::EventListenerTouchAllAtOnce* getTouchListener() const { return m_touchListener; }
    engine::EventListenerKeyboard* getKeyListener() const { return m_keyListener; }

    KvLayer* getParentLayer() const { return m_parentLayer; }
    bool isActive() const { return m_isActive; }
    const std::vector<std::unique_ptr<_LayerData>>& getLayerList() const { return m_layerList; }

protected:
    KvLayer();

    void setInputEnabled(bool enabled);

    std::vector<std::unique_ptr<_LayerData>> m_layerList; // bottom first
    std::vector<KvLayer*> m_removeLaterList;
    engine::EventListenerTouchAllAtOnce* m_touchListener = nullptr;
    engine::EventListenerKeyboard* m_keyListener = nullptr;
    KvLayer* m_parentLayer = nullptr;
    bool m_isActive = false;
    // The layer that stacked this one is being destroyed (this one goes with it).
    bool m_parentLayerGone = false;

private:
    // A stacked layer that goes away without removeLayer (its parent died, or it was removed some
    // other way) must not leave a dangling entry behind.
    void forgetLayer(KvLayer* layer);
    void applyInputRule();
};
