#include "host/ToastView.h"

#include "engine/app/Director.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

namespace {
constexpr float kPadX = 36.0f;
constexpr float kPadY = 22.0f;
} // namespace

ToastView::ToastView() {
    m_root = engine::Node::create();
    m_root->setVisible(false);
    m_panel = engine::Sprite::create();
    m_panel->setColor(engine::Color3B(40, 40, 44));
    m_panel->setOpacity(220);
    m_root->addChild(m_panel);
}

ToastView::~ToastView() = default;

void ToastView::show(const std::optional<std::string>& text) {
    if (!text) {
        m_root->setVisible(false);
        return;
    }
    if (!m_label) {
        // Made with the first toast: a system-font label brings the font set-up, which a start
        // that shows no toast should not wait for.
        m_label = engine::Label::createWithSystemFont("", "", kFontSize, engine::Size(),
                                                      engine::TextHAlignment::CENTER,
                                                      engine::TextVAlignment::CENTER);
        m_label->setTextColor(engine::Color4B(255, 255, 255, 255));
        m_root->addChild(m_label, 1);
    }
    // One line as wide as it needs, wrapped only past the panel's widest.
    m_label->setDimensions(0, 0);
    m_label->setString(*text);
    if (m_label->getContentSize().width > kMaxTextWidth) {
        m_label->setDimensions(kMaxTextWidth, 0);
        m_label->setString(*text);
    }
    const engine::Size textSize = m_label->getContentSize();
    m_panel->setTextureRect(engine::Rect(0, 0, textSize.width + 2 * kPadX, textSize.height + 2 * kPadY));
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    const engine::Vec2 centre(origin.x + visible.width / 2, origin.y + kBottom);
    m_panel->setPosition(centre);
    m_label->setPosition(centre);
    m_root->setVisible(true);
}

bool ToastView::isShown() const {
    return m_root->isVisible();
}
