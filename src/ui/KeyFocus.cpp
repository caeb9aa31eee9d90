#include "ui/KeyFocus.h"

#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScrollView.h"
#include "engine/scene/Scene.h"
#include "ui/KvLayer.h"
#include "ui/NodeUtils.h"
#include "ui/TouchSprite.h"
#include "ui/finishCreate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using namespace engine;

namespace {

// The owner is compared by address and is neither used nor kept alive. It should be removed before
// it is destroyed, or a new node at the same address would take over its source.
struct SourceEntry {
    Node* owner;
    KeyFocus::Source source;
};

// A local static is built on first use, so registering works whatever the order in which other
// statics start up.
std::vector<SourceEntry>& sources() {
    static std::vector<SourceEntry> list;
    return list;
}

RefPtr<Node>& preferred() {
    static RefPtr<Node> node;
    return node;
}

// The layer a target takes its touches through.
KvLayer* layerOf(const Node* node) {
    for (Node* p = node ? node->getParent() : nullptr; p; p = p->getParent())
        if (auto* layer = dynamic_cast<KvLayer*>(p)) return layer;
    return nullptr;
}

Vec2 centreOf(const Node* node) {
    const Rect box = KeyFocus::worldBox(node);
    return {box.getMidX(), box.getMidY()};
}

// The nearest scroll view above the node, if any.
ScrollView* scrollViewOf(const Node* node) {
    // Starts at the parent, so a scroll view doesn't count as lying inside itself.
    for (Node* p = node->getParent(); p; p = p->getParent())
        if (auto* view = dynamic_cast<ScrollView*>(p)) return view;
    return nullptr;
}

// On screen, or inside a scroll view that can bring it there.
bool reachable(const Node* node) {
    // Only the centre has to be on screen, so a button cut by the edge still counts while its
    // middle is visible. An empty box is refused, as there would be nothing to frame.
    const Rect box = KeyFocus::worldBox(node);
    if (box.size.width <= 0 || box.size.height <= 0) return false;
    if (scrollViewOf(node)) return true;
    Director* d = Director::getInstance();
    const Vec2 o = d->getVisibleOrigin();
    const Size s = d->getVisibleSize();
    const Vec2 c{box.getMidX(), box.getMidY()};
    return c.x >= o.x && c.x <= o.x + s.width && c.y >= o.y && c.y <= o.y + s.height;
}

// On screen now: inside the visible area and, in a scroll view, inside the part it shows.
bool inSight(const Node* node) {
    const Rect box = KeyFocus::worldBox(node);
    const Vec2 c{box.getMidX(), box.getMidY()};
    Director* d = Director::getInstance();
    const Vec2 o = d->getVisibleOrigin();
    const Size s = d->getVisibleSize();
    // The centre is tested because that is where a key press puts its touch; a target whose middle
    // is cut off couldn't be pressed sensibly.
    if (c.x < o.x || c.x > o.x + s.width || c.y < o.y || c.y > o.y + s.height) return false;
    if (ScrollView* view = scrollViewOf(node)) return KeyFocus::worldBox(view).containsPoint(c);
    return true;
}

// Goes depth first and carries the nearest KvLayer down, whose input switch decides for the nodes
// below it. A title switched off beneath a popup thus offers nothing, while the popup's own
// buttons are found. Nodes without such a layer above them are not offered, and an invisible node
// ends its whole branch.
void walk(Node* node, const KvLayer* layer, std::vector<Node*>& out) {
    if (!node->isVisible()) return;
    if (auto* kv = dynamic_cast<KvLayer*>(node)) layer = kv;
    const bool layerTakesTouches = layer && layer->isTouchInputEnabled();
    if (auto* button = dynamic_cast<TouchSprite*>(node)) {
        if (layerTakesTouches && button->getTouchEnable() && button->isEnabled() && reachable(button))
            out.push_back(button);
    }
    if (layerTakesTouches) {
        for (const SourceEntry& entry : sources()) {
            // An empty source is skipped, since calling an empty std::function throws.
            if (entry.owner != node || !entry.source) continue;
            std::vector<Node*> offered;
            entry.source(offered);
            // Offered nodes come from outside this walk, so their own state and that of their
            // parents is checked here instead of being taken from the path walked so far.
            for (Node* n : offered)
                if (n && n->isRunning() && getIsParentVisible(n) && reachable(n)) out.push_back(n);
        }
    }
    for (Node* child : node->getChildren())
        walk(child, layer, out);
}

// Rows from the top, left to right inside a row. Two targets share a row when their centres are
// closer in height than half the smaller of them.
void sortByLayout(std::vector<Node*>& list) {
    struct Item {
        Node* node;
        Vec2 c;
        float h;
    };
    // Centre and height are worked out once per node, so the sorts below don't repeat the
    // transforms for each comparison.
    std::vector<Item> items;
    items.reserve(list.size());
    for (Node* n : list)
        items.push_back({n, centreOf(n), KeyFocus::worldBox(n).size.height});
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.c.y > b.c.y; });
    std::vector<Node*> sorted;
    sorted.reserve(items.size());
    // Rows are cut after a plain sort by height, since a comparison with a tolerance wouldn't give
    // a consistent order. Each item is measured against the first of its row, so a slanting line
    // doesn't chain together: with heights of 40 and centres at 100, 85 and 70 the limit is 20, so
    // 85 joins the first and 70 starts a new row.
    for (size_t i = 0; i < items.size();) {
        size_t j = i + 1;
        while (j < items.size() &&
               std::fabs(items[i].c.y - items[j].c.y) < 0.5f * std::min(items[i].h, items[j].h))
            ++j;
        std::stable_sort(items.begin() + static_cast<long>(i), items.begin() + static_cast<long>(j),
                         [](const Item& a, const Item& b) { return a.c.x < b.c.x; });
        for (size_t k = i; k < j; ++k)
            sorted.push_back(items[k].node);
        i = j;
    }
    list = std::move(sorted);
}

// Scrolls the node's scroll view, if it has one, so the node is inside it.
void reveal(Node* node) {
    ScrollView* view = scrollViewOf(node);
    if (!view) return;
    const Rect box = KeyFocus::worldBox(node);
    // Both edges are taken into the view's space, where the shown part runs from 0 to the view's
    // height.
    const Vec2 low = view->convertToNodeSpace(Vec2(box.getMidX(), box.getMinY()));
    const Vec2 high = view->convertToNodeSpace(Vec2(box.getMidX(), box.getMaxY()));
    const float height = view->getContentSize().height;
    float shift = 0;
    // A lower edge at -30 moves the content up by 30; an upper edge at 520 in a view 500 high
    // moves it down by 20. The lower edge is tested first, so it wins when both stick out.
    if (low.y < 0)
        shift = -low.y;
    else if (high.y > height)
        shift = height - high.y;
    if (shift == 0) return;
    Vec2 pos = view->getInnerContainerPosition();
    // The limits of the container stop the scroll at the ends of its content, even if the target
    // then isn't fully shown.
    pos.y = std::clamp(pos.y + shift, view->getMinContainerY(), view->getMaxContainerY());
    view->setInnerContainerPosition(pos);
}

bool isArrow(KeyCode code) {
    return code == KeyCode::LEFT_ARROW || code == KeyCode::RIGHT_ARROW || code == KeyCode::UP_ARROW ||
           code == KeyCode::DOWN_ARROW;
}

} // namespace

KeyFocus* KeyFocus::create() {
    auto* focus = new KeyFocus();
    return finishCreate(focus, focus->init());
}

// Balances the two retain calls in init. The listeners' functions hold a plain pointer to this
// object, so they must leave the dispatcher before it is gone.
KeyFocus::~KeyFocus() {
    if (m_keyListener) {
        getEventDispatcher()->removeEventListener(m_keyListener);
        m_keyListener->release();
    }
    if (m_touchListener) {
        getEventDispatcher()->removeEventListener(m_touchListener);
        m_touchListener->release();
    }
}

bool KeyFocus::init() {
    m_keyListener = EventListenerKeyboard::create();
    // Retained because onExit takes the listeners out of the dispatcher and onEnter adds the same
    // ones again; without this they could be freed in between.
    m_keyListener->retain();
    m_keyListener->onKeyPressed = [this](KeyCode code, Event*) { keyPressed(code); };
    m_keyListener->onKeyReleased = [this](KeyCode code, Event*) { keyReleased(code); };
    m_touchListener = EventListenerTouchAllAtOnce::create();
    m_touchListener->retain();
    // A touch of the mouse hides the frame; the keyboard's own presses do not.
    m_touchListener->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) {
        if (!m_injecting) m_hidden = true;
    };
    return true;
}

void KeyFocus::addSource(Node* owner, Source source) {
    if (!owner) return;
    // An owner has one source at a time, so registering again replaces the old one instead of
    // offering its targets twice.
    removeSource(owner);
    sources().push_back({owner, std::move(source)});
}

void KeyFocus::removeSource(Node* owner) {
    auto& list = sources();
    list.erase(
        std::remove_if(list.begin(), list.end(), [owner](const SourceEntry& e) { return e.owner == owner; }),
        list.end());
}

void KeyFocus::preferFirst(Node* node) {
    preferred() = node;
}

// World coordinates let targets under different parents, scales and scroll views be compared with
// each other and with the screen.
Rect KeyFocus::worldBox(const Node* node) {
    const Size& size = node->getContentSize();
    return node->getNodeToWorldTransform().apply(Rect(0, 0, size.width, size.height));
}

std::vector<Node*> KeyFocus::collectTargets(Node* root) {
    std::vector<Node*> out;
    if (root) walk(root, nullptr, out);
    sortByLayout(out);
    return out;
}

std::vector<Node*> KeyFocus::targets() const {
    Director* d = Director::getInstance();
    // During a transition there are no targets, so a key can't press a button of a scene that is
    // leaving or arriving.
    if (d->isInTransition()) return {};
    return collectTargets(d->getRunningScene());
}

void KeyFocus::onEnter() {
    Node::onEnter();
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_keyListener, this);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_touchListener, this);
    scheduleUpdate();
    // The frame follows what moves: it needs no frames of its own.
    getScheduler()->setUpdateFollowsFrames(this, true);
}

void KeyFocus::onExit() {
    unscheduleUpdate();
    getEventDispatcher()->removeEventListener(m_keyListener);
    getEventDispatcher()->removeEventListener(m_touchListener);
    Node::onExit();
}

bool KeyFocus::settle(const std::vector<Node*>& list) {
    const auto offered = [&](Node* n) { return n && std::find(list.begin(), list.end(), n) != list.end(); };
    if (RefPtr<Node>& wanted = preferred(); wanted && offered(wanted.get())) {
        m_focused = wanted;
        wanted = nullptr;
    }
    if (offered(m_focused.get())) {
        m_focusLayer = layerOf(m_focused.get());
        m_focusCentre = centreOf(m_focused.get());
        return true;
    }
    auto* layer = dynamic_cast<KvLayer*>(m_focusLayer.get());
    if (m_focused && layer && layer->isRunning() && layer->isTouchInputEnabled()) {
        // The target went from a layer still in play (a card turned or burst): the nearest one
        // of that layer, so the frame stays where the player was.
        Node* nearest = nullptr;
        float best = std::numeric_limits<float>::max();
        for (Node* n : list) {
            if (layerOf(n) != layer || !inSight(n)) continue;
            const float d = centreOf(n).distance(m_focusCentre);
            if (d < best) {
                best = d;
                nearest = n;
            }
        }
        if (nearest) {
            m_focused = nearest;
            return true;
        }
    }
    if (m_focused) {
        // Lost for now (covered by a popup): remembered, so it comes back when the popup goes.
        m_history.erase(std::remove(m_history.begin(), m_history.end(), m_focused), m_history.end());
        m_history.push_back(m_focused);
        if (m_history.size() > kHistory) m_history.erase(m_history.begin());
        m_focused = nullptr;
    }
    for (auto it = m_history.rbegin(); it != m_history.rend(); ++it) {
        if (offered(it->get()) && inSight(it->get())) {
            m_focused = *it;
            return true;
        }
    }
    const auto first = std::find_if(list.begin(), list.end(), inSight);
    m_focused = first != list.end() ? *first : (list.empty() ? nullptr : list.front());
    return m_focused.get() != nullptr;
}

void KeyFocus::focus(Node* node) {
    if (!node || node == m_focused.get()) return;
    if (m_focused) {
        m_history.erase(std::remove(m_history.begin(), m_history.end(), m_focused), m_history.end());
        m_history.push_back(m_focused);
        if (m_history.size() > kHistory) m_history.erase(m_history.begin());
    }
    m_focused = node;
    m_focusLayer = layerOf(node);
    m_focusCentre = centreOf(node);
    reveal(node);
}

// Expects the list in reading order with the focus in it, which keyPressed ensures by calling
// settle first. Left and right walk the list; up and down judge by position.
void KeyFocus::move(KeyCode code, const std::vector<Node*>& list) {
    const auto at = std::find(list.begin(), list.end(), m_focused.get());
    if (at == list.end()) return;
    // A target scrolled out of sight is reached only from its own list, so the focus enters a
    // list where the player sees it and scrolls it from there.
    ScrollView* ownList = scrollViewOf(m_focused.get());
    const auto eligible = [&](Node* n) { return inSight(n) || (ownList && scrollViewOf(n) == ownList); };
    const size_t i = static_cast<size_t>(at - list.begin());
    if (code == KeyCode::RIGHT_ARROW || code == KeyCode::LEFT_ARROW) {
        // Going left is a step of size - 1 under the remainder, which avoids a negative index:
        // among 5 targets, index 0 goes to 4 and then 3. The loop makes at most size - 1 steps, so
        // it doesn't return to its start, and a single target stays put.
        const size_t step = code == KeyCode::RIGHT_ARROW ? 1 : list.size() - 1;
        for (size_t k = 1, j = (i + step) % list.size(); k < list.size(); ++k, j = (j + step) % list.size()) {
            if (eligible(list[j])) {
                focus(list[j]);
                return;
            }
        }
        return;
    }
    // Up and down: the nearest target whose centre lies that way, sideways distance counting
    // double so that a column is kept where there is one.
    const Rect from = worldBox(m_focused.get());
    const Vec2 c{from.getMidX(), from.getMidY()};
    const float dir = code == KeyCode::UP_ARROW ? 1.0f : -1.0f;
    // Neighbours in the same row often differ a little in height; requiring a quarter of the
    // focused height keeps them from counting as up or down.
    const float minStep = 0.25f * from.size.height;
    Node* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Node* n : list) {
        const Vec2 p = centreOf(n);
        const float along = (p.y - c.y) * dir;
        if (n == m_focused.get() || along < minStep || !eligible(n)) continue;
        // Going down from (100, 500), a target at (100, 380) scores 120 and one at (160, 440)
        // scores 60 + 2 * 60 = 180, so the one straight below wins although the other is nearer in
        // height.
        const float score = along + 2.0f * std::fabs(p.x - c.x);
        // On equal scores the earlier target in reading order is kept.
        if (score < bestScore) {
            bestScore = score;
            best = n;
        }
    }
    focus(best);
}

// The result tells whether the key is one of those handled here, not whether anything happened: an
// arrow with nowhere to go still gives true.
bool KeyFocus::keyPressed(KeyCode code) {
    const bool press = code == KeyCode::ENTER || code == KeyCode::SPACE;
    if (!isArrow(code) && !press) return false;
    const std::vector<Node*> list = targets();
    // Taken before settle, which may set a focus and would hide the fact that there was none.
    const bool wasHidden = m_hidden || !m_focused;
    if (!settle(list)) {
        m_hidden = true;
        refreshFrame();
        return true;
    }
    m_hidden = false;
    if (wasHidden) {
        // The first key only shows where the focus is.
        reveal(m_focused.get());
    } else if (isArrow(code)) {
        move(code, list);
    } else if (!m_pressing) {
        Director* d = Director::getInstance();
        // The point is kept for the release, so the touch ends where it began even if the target
        // moves or the focus changes meanwhile. m_pressing also stops a repeated key from starting
        // a second touch.
        m_pressPoint = centreOf(m_focused.get());
        m_pressing = true;
        // Tells the touch listener that this touch comes from the keyboard, so the frame isn't
        // hidden by its own press. The flag covers just the call.
        m_injecting = true;
        d->touchBegan(kTouchId, m_pressPoint);
        m_injecting = false;
    }
    refreshFrame();
    return true;
}

bool KeyFocus::keyReleased(KeyCode code) {
    if (code != KeyCode::ENTER && code != KeyCode::SPACE) return isArrow(code);
    // A key that only brought the frame into view has begun no touch, so there is none to end. A
    // begun one is ended even if the frame has been hidden since.
    if (m_pressing) {
        m_pressing = false;
        m_injecting = true;
        Director::getInstance()->touchEnded(kTouchId, m_pressPoint);
        m_injecting = false;
    }
    refreshFrame();
    return true;
}

void KeyFocus::refreshFrame() {
    m_frameShown = false;
    if (m_hidden || !m_focused) return;
    const std::vector<Node*> list = targets();
    if (std::find(list.begin(), list.end(), m_focused.get()) == list.end()) {
        // The framed target went away: the frame waits for the next key to settle again.
        return;
    }
    const float pad = kFrameWidth;
    const Rect box = worldBox(m_focused.get());
    m_focusCentre = Vec2(box.getMidX(), box.getMidY());
    m_frame =
        Rect(box.getMinX() - pad, box.getMinY() - pad, box.size.width + 2 * pad, box.size.height + 2 * pad);
    m_frameShown = true;
}

void KeyFocus::update(float) {
    if (RefPtr<Node>& wanted = preferred()) {
        if (!wanted->isRunning()) {
            wanted = nullptr;
        } else if (wanted.get() != m_focused.get()) {
            const std::vector<Node*> list = targets();
            if (std::find(list.begin(), list.end(), wanted.get()) != list.end()) focus(wanted.get());
        }
        if (wanted.get() == m_focused.get()) wanted = nullptr;
    }
    if (m_hidden || !m_focused) {
        m_frameShown = false;
        return;
    }
    refreshFrame();
    if (!m_frameShown) {
        // Follow the screen: a closed popup hands the frame back to what was framed before it.
        const std::vector<Node*> list = targets();
        if (!list.empty() && settle(list)) refreshFrame();
    }
}

void KeyFocus::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_frameShown) return;
    // The frame is kept in world coordinates, whatever moves the node itself.
    (void)nodeToWorld;
    // The stored rectangle is already in world space, so the node's own transform would move it a
    // second time.
    const AffineTransform world = AffineTransform::identity();
    const Rect& f = m_frame;
    const float w = kFrameWidth;
    const Color4B dark(20, 20, 40, 200), light(255, 214, 64, 255);
    // Draws four bars along the inner edge of the inset rectangle; a negative inset moves the ring
    // outward.
    const auto ring = [&](float inset, float width, const Color4B& colour) {
        const Rect r(f.getMinX() + inset, f.getMinY() + inset, f.size.width - 2 * inset,
                     f.size.height - 2 * inset);
        renderer.fillRect(world, Rect(r.getMinX(), r.getMinY(), r.size.width, width), colour);
        renderer.fillRect(world, Rect(r.getMinX(), r.getMaxY() - width, r.size.width, width), colour);
        renderer.fillRect(world, Rect(r.getMinX(), r.getMinY(), width, r.size.height), colour);
        renderer.fillRect(world, Rect(r.getMaxX() - width, r.getMinY(), width, r.size.height), colour);
    };
    // A dark edge around a bright one, so the frame shows on light and dark pictures alike.
    ring(-2, w + 4, dark);
    // Drawn second so that it covers the middle of the dark ring, which starts 2 further out and
    // is 4 wider, leaving a dark line of 2 on both sides.
    ring(0, w, light);
}
