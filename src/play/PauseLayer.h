#pragma once
// The pause menu: a dimmed layer with a column of buttons (sound, menu, stage select in stage
// mode, new game, continue). The play screen makes it once, keeps it and stacks it on itself as
// a modal layer while paused. Menu, stage select and new game ask first in a popup.
#include "ui/ClickCallback.h"
#include "ui/KvLayer.h"

class PlayScene;
class TiledSprite;
class TouchSprite;

class PauseLayer : public KvLayer {
public:
    static constexpr float kPauseLimitSeconds = 20.0f;

    static PauseLayer* create();
    ~PauseLayer() override;
    bool init() override;

    void onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) override {}
    void onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) override {}
    void onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) override {}
    void onTouchesCancelled(const std::vector<engine::Touch*>&, engine::Event*) override {}
    void onKeyPressed(engine::KeyCode, engine::Event*) override {}
    void onKeyReleased(engine::KeyCode, engine::Event*) override {}

    bool OnClick_Sound(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID phase, int tag,
                       bool inside);
    bool OnClick_Menu(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID phase, int tag,
                      bool inside);
    bool OnClick_Stage(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID phase, int tag,
                       bool inside);
    bool OnClick_Retry(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID phase, int tag,
                       bool inside);
    bool OnClick_Continue(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID phase, int tag,
                          bool inside);
    void popCancel();
    void gameRetry();
    // The online limit of one pause.
    void pauseCheckTimer(float dt);
    void startPauseCheck();
    void stopPauseCheck();

    TouchSprite* m_soundBtn = nullptr;
    TiledSprite* m_soundOnIcon = nullptr;
    TiledSprite* m_soundOffIcon = nullptr;
    TouchSprite* m_menuBtn = nullptr;
    TiledSprite* m_menuIcon = nullptr;
    TouchSprite* m_stageSelectBtn = nullptr;
    TiledSprite* m_stageSelectIcon = nullptr;
    TouchSprite* m_retryBtn = nullptr;
    TiledSprite* m_retryIcon = nullptr;
    TouchSprite* m_continueBtn = nullptr;
    TiledSprite* m_continueIcon = nullptr;
    PlayScene* m_playScene = nullptr;

protected:
    PauseLayer() = default;

private:
    // The click convention of every button; true when the action is due.
    bool press(tagCLICK_EVENT_ID phase, bool inside, std::initializer_list<TiledSprite*> labels,
               bool& handled);
    void confirm(const char* textKey, void (PlayScene::*onYes)(), bool yesOnSelf);
    void showBannerAgain();
};
