/*
 * Keeps toasts in arrival order and moves the front one into the shown slot as the caller feeds in
 * elapsed time.
 */
#include "host/ToastQueue.h"

void ToastQueue::push(const std::string& text) {
    std::string entry = text.substr(0, kMaxTextBytes);
    if (m_waiting.size() >= kMaxWaiting) m_waiting.pop_front();
    m_waiting.push_back(std::move(entry));
}

bool ToastQueue::update(float dt) {
    bool changed = false;
    if (m_current) {
        m_shownFor += dt > 0.0f ? dt : 0.0f;
        if (m_shownFor < kShowSeconds) return false;
        m_current.reset();
        changed = true;
    }
    // Also reached when a toast has just expired, so the next one follows without an empty frame.
    if (!m_waiting.empty()) {
        m_current = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_shownFor = 0.0f;
        changed = true;
    }
    return changed;
}

std::optional<std::string> ToastQueue::current() const {
    return m_current;
}
