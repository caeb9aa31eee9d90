#pragma once
// Toasts shown one after another, each for a fixed time, as a phone shows them. The queue is
// kept apart from drawing so the timing is the same on screen and in tests.
#include <deque>
#include <optional>
#include <string>

class ToastQueue {
public:
    static constexpr float kShowSeconds = 2.0f;
    // A burst of toasts beyond this drops the oldest waiting ones; nobody reads that many.
    static constexpr size_t kMaxWaiting = 8;
    static constexpr size_t kMaxTextBytes = 1024;

    void push(const std::string& text);
    // Advances the clock; returns true when the toast shown changed (a new one or none).
    bool update(float dt);

    // The toast on screen now, if any.
    std::optional<std::string> current() const;
    size_t waiting() const { return m_waiting.size(); }

private:
    std::deque<std::string> m_waiting;
    std::optional<std::string> m_current;
    float m_shownFor = 0.0f;
};
