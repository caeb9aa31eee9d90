#pragma once
// The terms screen of Korean devices: two boxes to tick (terms of service, privacy policy),
// a link to each page, and the agree button, enabled once both boxes are ticked.
#include "ui/ClickCallback.h"
#include "ui/KvLayer.h"

namespace engine {
class Scene;
class Sprite;
} // namespace engine
class TouchSprite;

class AgreeScene : public KvLayer {
public:
    static constexpr const char* kSceneName = "AgreeScene";
    enum Item { kServiceBox = 0, kPrivacyBox = 1, kServiceLink = 2, kPrivacyLink = 3, kAgree = 4 };

    static engine::Scene* scene();
    static AgreeScene* create();

    bool init() override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    void cb_button_touched(int tag);
    void agreeEndTime();
    bool onClick_Item(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID phase, int tag,
                      bool inside);

    bool m_serviceTicked = false;
    bool m_privacyTicked = false;
    TouchSprite* m_okButton = nullptr;
    engine::Sprite* m_serviceCheck = nullptr;
    engine::Sprite* m_privacyCheck = nullptr;

protected:
    AgreeScene() = default;
    void addRow(engine::Node* board, const char* picture, float y, int boxTag, int linkTag,
                engine::Sprite*& check);
};
