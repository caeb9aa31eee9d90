// The one-step actions: show, hide, call a function, remove the node.
#include "engine/actions/CallFunc.h"
#include "engine/actions/Hide.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Show.h"
#include "engine/scene/Node.h"

namespace engine {

void Show::update(float) {
    if (m_target) m_target->setVisible(true);
}

void Hide::update(float) {
    if (m_target) m_target->setVisible(false);
}

void CallFunc::update(float) {
    if (!m_fn) return;
    // Copy: the function may stop this action and so drop the last reference to it.
    auto fn = m_fn;
    fn();
}

void RemoveSelf::update(float) {
    if (m_target) m_target->removeFromParent(m_cleanup);
}

} // namespace engine
