/*
 * Keeps a stack of child layers above a layer and decides which of them receive touches and keys.
 * The constructor makes two listeners that forward events to the virtual handlers; entering the
 * scene registers them, leaving it unregisters them, and their enabled flags act as the input
 * switches. Adding a modal layer turns switches off directly, while taking an entry out recomputes
 * them for the whole stack. A stacked layer points back at its stacker, so whichever of the two is
 * destroyed first can cut the link.
 */
#include "ui/KvLayer.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "ui/finishCreate.h"

#include <algorithm>

using namespace engine;

namespace {
// The removal waits for the layer's next scheduler step, so a popup is never taken out of the
// scene graph while its own listener is still being dispatched.
constexpr float kRemoveLaterInterval = 0.01f;
} // namespace

KvLayer::KvLayer() {
    m_touchListener = EventListenerTouchAllAtOnce::create();
    // This reference keeps the listener alive while it is unregistered, so a layer that exits and
    // enters again registers the same object. The destructor gives it back.
    m_touchListener->retain();
    m_touchListener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) {
        onTouchesBegan(t, e);
    };
    m_touchListener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) {
        onTouchesMoved(t, e);
    };
    m_touchListener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) {
        onTouchesEnded(t, e);
    };
    m_touchListener->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) {
        onTouchesCancelled(t, e);
    };

    m_keyListener = EventListenerKeyboard::create();
    m_keyListener->retain();
    m_keyListener->onKeyPressed = [this](KeyCode k, Event* e) { onKeyPressed(k, e); };
    m_keyListener->onKeyReleased = [this](KeyCode k, Event* e) { onKeyReleased(k, e); };
}

KvLayer::~KvLayer() {
    if (m_parentLayer) m_parentLayer->forgetLayer(this);
    // The stacked layers outlive this part of the object while the node releases its children.
    for (auto& entry : m_layerList)
        if (entry->layer && entry->layer->m_parentLayer == this) {
            // Without this, a child released later by the base class would call forgetLayer on an
            // object whose KvLayer part is already destroyed.
            entry->layer->m_parentLayer = nullptr;
            entry->layer->m_parentLayerGone = true;
        }
    m_layerList.clear();
    m_removeLaterList.clear();
    // Unregistered at exit; a layer destroyed while registered (never exited) is dropped here.
    getEventDispatcher()->removeEventListener(m_touchListener);
    getEventDispatcher()->removeEventListener(m_keyListener);
    m_touchListener->release();
    m_keyListener->release();
}

KvLayer* KvLayer::create() {
    auto* layer = new KvLayer();
    return finishCreate(layer, layer->init());
}

KvLayer* KvLayer::create(const Color4B& color) {
    auto* layer = new KvLayer();
    return finishCreate(layer, layer->init(color));
}

bool KvLayer::init() {
    if (!ColorLayer::init()) return false;
    setInputEnabled(true);
    return true;
}

bool KvLayer::init(const Color4B& color) {
    if (!ColorLayer::initWithColor(color)) return false;
    setInputEnabled(true);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Scene notifications

void KvLayer::onEnter() {
    ColorLayer::onEnter();
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_touchListener, this);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_keyListener, this);
    m_isActive = true;
}

void KvLayer::onEnterTransitionFinished() {
    ColorLayer::onEnterTransitionFinished();
    m_isActive = true;
}

void KvLayer::onExitTransitionStarted() {
    ColorLayer::onExitTransitionStarted();
    m_isActive = false;
}

void KvLayer::onExit() {
    getEventDispatcher()->removeEventListener(m_touchListener);
    getEventDispatcher()->removeEventListener(m_keyListener);
    ColorLayer::onExit();
    m_isActive = false;
}

// ---------------------------------------------------------------------------------------------
// Input switches

bool KvLayer::isTouchInputEnabled() const {
    return m_touchListener->isEnabled();
}
void KvLayer::setTouchInputEnabled(bool enabled) {
    m_touchListener->setEnabled(enabled);
}
bool KvLayer::isKeyInputEnabled() const {
    return m_keyListener->isEnabled();
}
void KvLayer::setKeyInputEnabled(bool enabled) {
    m_keyListener->setEnabled(enabled);
}

void KvLayer::setInputEnabled(bool enabled) {
    setTouchInputEnabled(enabled);
    setKeyInputEnabled(enabled);
}

// ---------------------------------------------------------------------------------------------
// The stack

bool KvLayer::addLayer(KvLayer* layer, bool modal, int zOrder) {
    if (!layer || layer == this) return true;
    layer->m_parentLayer = this;
    if (modal) {
        // Runs before the push, so a layer added for the first time keeps its own switches. A
        // non-modal add changes no switch at all.
        for (auto& entry : m_layerList)
            entry->layer->setInputEnabled(false);
        setInputEnabled(false);
    }
    m_layerList.push_back(std::make_unique<_LayerData>(_LayerData{layer, modal, zOrder}));
    // A layer that is already a child is not added again; zOrder is then only recorded in its
    // entry.
    if (layer->getParent() != this) addChild(layer, zOrder);
    return true;
}

bool KvLayer::removeLayer(KvLayer* layer) {
    if (m_layerList.empty()) return false;

    for (std::size_t i = m_layerList.size(); i-- > 0;) {
        if (m_layerList[i]->layer != layer) continue;
        m_layerList.erase(m_layerList.begin() + static_cast<std::ptrdiff_t>(i));
        // Cleared before removeChild, which may destroy the layer: its destructor would otherwise
        // call forgetLayer in the middle of this loop.
        layer->m_parentLayer = nullptr;
        removeChild(layer, true);
    }

    applyInputRule();
    return true;
}

// Overwrites both switches of every entry and of this layer, including values set by hand. With A
// non-modal, B modal and C non-modal from the bottom up, C and B end up on, A and this layer off.
// With no modal entry left, all are on.
void KvLayer::applyInputRule() {
    // From the top down every layer takes input until the first modal entry has been passed;
    // nothing below a modal entry takes input again, not even under a non-modal one.
    bool enable = true;
    for (std::size_t i = m_layerList.size(); i-- > 0;) {
        m_layerList[i]->layer->setInputEnabled(enable);
        enable = enable && !m_layerList[i]->modal;
    }
    setInputEnabled(enable);
}

bool KvLayer::removeLayerLater(KvLayer* layer) {
    m_removeLaterList.push_back(layer);
    schedule(&KvLayer::removeLayerLaterTimer, kRemoveLaterInterval);
    return true;
}

void KvLayer::removeLayerLaterTimer(float) {
    // Makes the timer fire once per request. It must come before the removals, because a
    // removeLayerLater call made during them schedules the timer anew, and unscheduling afterwards
    // would cancel that.
    unschedule(&KvLayer::removeLayerLaterTimer);
    // Taken out first: a removal may queue further ones, which wait for the next step.
    std::vector<KvLayer*> queued;
    queued.swap(m_removeLaterList);
    for (KvLayer* layer : queued)
        removeLayer(layer);
}

bool KvLayer::isUpLayerExistAndModal() const {
    // One modal entry anywhere in the stack is enough, even under a non-modal top; an empty stack
    // gives false.
    return std::any_of(m_layerList.rbegin(), m_layerList.rend(), [](const auto& e) { return e->modal; });
}

void KvLayer::forgetLayer(KvLayer* layer) {
    std::erase(m_removeLaterList, layer);
    // Called from the layer's destructor, so the pointer is only compared. The entry goes before
    // the rule runs, which keeps the rule from touching the dying layer.
    if (std::erase_if(m_layerList, [layer](const auto& e) { return e->layer == layer; }) > 0)
        applyInputRule();
}
