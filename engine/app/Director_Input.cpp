// Touch and key input of the Director: the table of touches that are down and their delivery.
#include "engine/app/Director.h"

#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/render/ScrollView.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Outside input: ignore absurd ids rather than grow the table without bound.
constexpr int kMaxTouchId = Touch::kLastId;
} // namespace

std::vector<Node*> Director::inputRoots() const {
    std::vector<Node*> roots;
    if (m_runningScene) roots.push_back(m_runningScene);
    if (m_overlay) roots.push_back(m_overlay);
    return roots;
}

void Director::dispatchTouches(int phase, Touch* touch) {
    requestFrame(); // what a touch starts shows from the next frame
    EventTouch ev(static_cast<EventTouch::Phase>(phase), {touch});
    m_eventDispatcher->dispatchTouchEvent(ev, inputRoots());
}

namespace {
// The last-drawn scroll view under the point, among shown nodes.
ScrollView* scrollViewAt(Node* node, const Vec2& point) {
    if (!node->isVisible()) return nullptr;
    const auto& children = node->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (ScrollView* found = scrollViewAt(*it, point)) return found;
    auto* view = dynamic_cast<ScrollView*>(node);
    if (!view) return nullptr;
    const Size& size = view->getContentSize();
    const Rect box = view->getNodeToWorldTransform().apply(Rect(0, 0, size.width, size.height));
    return box.containsPoint(point) ? view : nullptr;
}
} // namespace

void Director::mouseWheel(const Vec2& location, float notches) {
    if (m_ended || !m_runningScene || isInTransition() || !m_touches.empty()) return;
    if (ScrollView* view = scrollViewAt(m_runningScene, location)) {
        view->scrollByWheel(notches);
        invalidateFrame();
    }
}

void Director::touchBegan(int id, const Vec2& location) {
    if (id < 0 || id > kMaxTouchId || m_ended) return;
    if (m_touches.count(id)) touchCancelled(id); // a lost release: finish the old touch first
    if (isInTransition()) return;
    Touch* t = Touch::create(id, location);
    t->retain();
    m_touches[id] = t;
    dispatchTouches(static_cast<int>(EventTouch::Phase::Began), t);
}

void Director::touchMoved(int id, const Vec2& location) {
    auto it = m_touches.find(id);
    if (it == m_touches.end()) return;
    Touch* t = it->second;
    if (t->getLocation() == location) return;
    t->moveTo(location);
    if (isInTransition()) return;
    dispatchTouches(static_cast<int>(EventTouch::Phase::Moved), t);
}

void Director::touchEnded(int id, const Vec2& location) {
    auto it = m_touches.find(id);
    if (it == m_touches.end()) return;
    Touch* t = it->second;
    m_touches.erase(it);
    if (t->getLocation() != location) t->moveTo(location);
    if (!isInTransition()) dispatchTouches(static_cast<int>(EventTouch::Phase::Ended), t);
    m_eventDispatcher->forgetTouch(t);
    t->release();
}

void Director::release(int id) {
    auto it = m_touches.find(id);
    if (it != m_touches.end()) touchEnded(id, it->second->getLocation());
}

void Director::touchCancelled(int id) {
    auto it = m_touches.find(id);
    if (it == m_touches.end()) return;
    Touch* t = it->second;
    m_touches.erase(it);
    dispatchTouches(static_cast<int>(EventTouch::Phase::Cancelled), t);
    m_eventDispatcher->forgetTouch(t);
    t->release();
}

void Director::cancelAllTouches() {
    while (!m_touches.empty())
        touchCancelled(m_touches.begin()->first);
}

void Director::keyPressed(KeyCode code) {
    if (m_ended || isInTransition()) return;
    requestFrame();
    EventKeyboard ev(code, true);
    m_eventDispatcher->dispatchKeyboardEvent(ev, inputRoots());
    // Backspace that no typing field took is a second back key, for keyboards without Escape
    // nearby.
    if (code == KeyCode::BACKSPACE && !ev.isStopped()) keyPressed(KeyCode::BACK);
}

void Director::keyReleased(KeyCode code) {
    if (m_ended || isInTransition()) return;
    requestFrame();
    EventKeyboard ev(code, false);
    m_eventDispatcher->dispatchKeyboardEvent(ev, inputRoots());
    if (code == KeyCode::BACKSPACE && !ev.isStopped()) keyReleased(KeyCode::BACK);
}

void Director::textInput(const std::string& utf8) {
    if (m_ended || isInTransition() || !m_textReceiver) return;
    // A copy: the receiver may replace itself.
    TextReceiver receiver = m_textReceiver;
    receiver(utf8);
}

} // namespace engine
