#pragma once
// A screen that shows off the toolkit: two plate buttons with two-frame labels; one asks a
// yes/no question in a popup, the other shows a notice with an OK button. What the player
// answered is written to stdout and shown by the screen's colour.
#include "ui/ClickCallback.h"
#include "ui/KvLayer.h"

namespace engine {
class Scene;
}
class TiledSprite;
class TouchSprite;

class UiDemoScreen : public KvLayer {
public:
    static UiDemoScreen* create();
    static engine::Scene* scene();

    bool init() override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    bool OnClick_Ask(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID phase, int tag,
                     bool inside);
    bool OnClick_Notice(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID phase, int tag,
                        bool inside);

    void onAnswerYes();
    void onAnswerNo();
    void onNoticeOk();

private:
    UiDemoScreen() = default;
    TouchSprite* addMenuButton(const char* label0, const char* label1, float y,
                               bool (UiDemoScreen::*click)(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID,
                                                           int, bool));
    // The click convention: refuse while the screen's input is off or outside; the label shows
    // frame 1 while pressed. True when the phase is the click itself.
    bool clickPhase(engine::Ref* sender, tagCLICK_EVENT_ID phase, bool inside, bool& claim);
    void report(const char* what, const engine::Color3B& tint);
};
