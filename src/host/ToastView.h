#pragma once
// How a toast looks on the desktop: a dark panel near the bottom of the screen with
// one or more lines of white text, drawn above every scene (the Director's overlay), so scene
// changes do not cut it short.
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

#include <optional>
#include <string>

namespace engine {
class Label;
class Sprite;
} // namespace engine

class ToastView {
public:
    static constexpr float kFontSize = 28.0f;
    static constexpr float kMaxTextWidth = 560.0f;
    static constexpr float kBottom = 180.0f; // design pixels from the bottom edge to the panel's centre

    ToastView();
    ~ToastView();
    ToastView(const ToastView&) = delete;
    ToastView& operator=(const ToastView&) = delete;

    // Shows the text, or hides the panel for none.
    void show(const std::optional<std::string>& text);
    bool isShown() const;
    engine::Node* node() const { return m_root.get(); }
    engine::Label* label() const { return m_label; } // null until the first toast

private:
    engine::RefPtr<engine::Node> m_root;
    engine::Sprite* m_panel = nullptr; // children of m_root
    engine::Label* m_label = nullptr;
};
