#pragma once
// The game's message box: a modal layer that dims the screen and shows a nine-slice panel with
// a wrapped message, up to three buttons (yes, no, ok) and a close button. Every button calls
// the call-back its creator gave and then closes the popup; the back key acts as the no, ok or
// close button. The popup decides nothing itself.
//
//   auto* pop = PopLayer::create();
//   pop->hide_Back_Btn();
//   pop->setMessage(text);
//   pop->addYesBtn("common/yes.webp", 375, 75, this, &Screen::onQuitYes);
//   pop->addNoBtn("common/no.webp", 125, 75, pop, &PopLayer::OnClick_Hide_End);
//   addLayer(pop, true, 0);
#include "engine/base/Geometry.h"
#include "ui/ClickCallback.h"
#include "ui/KvLayer.h"
#include "ui/MemberCallback.h"

#include <string>

namespace engine {
class Label;
class NineSliceSprite;
class Scene;
} // namespace engine
class TouchSprite;

class PopLayer : public KvLayer {
public:
    static constexpr float kDefaultWidth = 500, kDefaultHeight = 410;

    static PopLayer* create();
    // A scene holding one new popup.
    static engine::Scene* scene();
    ~PopLayer() override;

    bool init() override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

    // --- panel and message ------------------------------------------------------------------
    void setPopSize(float width, float height);
    const engine::Size& getPopSize() const { return m_popSize; }
    void setMessage(const std::string& text);
    // f in 0 .. 1 spreads the label over the panel, 46 px from the left (bottom) at 0.
    void setMessagePositionX(float f);
    void setMessagePositionY(float f);
    void setMessageColor(const engine::Color3B& color);
    void setMessageDimension(float width, float height);
    engine::Label* getMessageLabel() const { return m_messageLabel; }
    void setMessageLabel(engine::Label* label);
    engine::NineSliceSprite* getPopBg() const { return m_popBg; }
    TouchSprite* getCloseBtn() const { return m_closeBtn; }
    // Places the sprite at (width * fx, height * fy) of the panel, under the message.
    void setBackground(engine::Node* sprite, float fx, float fy);
    void hide_Back_Btn();
    void hide_Back_Img();

    // --- buttons ------------------------------------------------------------------------------
    // The pressed look is the picture a pixel smaller, greyed and see-through; the variant with a
    // second picture uses that one instead.
    TouchSprite* addYesBtn(const char* picture, float x, float y, PlainCallback callback);
    TouchSprite* addYesBtn(const char* picture, const char* pressed, float x, float y,
                           PlainCallback callback);
    TouchSprite* addNoBtn(const char* picture, float x, float y, PlainCallback callback);
    TouchSprite* addNoBtn(const char* picture, const char* pressed, float x, float y, PlainCallback callback);
    TouchSprite* addOkBtn(const char* picture, float x, float y, PlainCallback callback);
    TouchSprite* addOkBtn(const char* picture, const char* pressed, float x, float y, PlainCallback callback);
    template <class T, class U>
    TouchSprite* addYesBtn(const char* picture, float x, float y, T* t, void (U::*fn)()) {
        return addYesBtn(picture, x, y, PlainCallback(t, fn));
    }
    template <class T, class U>
    TouchSprite* addNoBtn(const char* picture, float x, float y, T* t, void (U::*fn)()) {
        return addNoBtn(picture, x, y, PlainCallback(t, fn));
    }
    template <class T, class U>
    TouchSprite* addOkBtn(const char* picture, float x, float y, T* t, void (U::*fn)()) {
        return addOkBtn(picture, x, y, PlainCallback(t, fn));
    }
    template <class T, class U>
    TouchSprite* addYesBtn(const char* picture, const char* pressed, float x, float y, T* t,
                           void (U::*fn)()) {
        return addYesBtn(picture, pressed, x, y, PlainCallback(t, fn));
    }
    template <class T, class U>
    TouchSprite* addNoBtn(const char* picture, const char* pressed, float x, float y, T* t, void (U::*fn)()) {
        return addNoBtn(picture, pressed, x, y, PlainCallback(t, fn));
    }
    template <class T, class U>
    TouchSprite* addOkBtn(const char* picture, const char* pressed, float x, float y, T* t, void (U::*fn)()) {
        return addOkBtn(picture, pressed, x, y, PlainCallback(t, fn));
    }
    void setNoClickFunc(PlainCallback callback) { m_noClickCallback = std::move(callback); }
    void setHideClickFunc(PlainCallback callback) { m_hideCallback = std::move(callback); }
    template <class T, class U> void setNoClickFunc(T* t, void (U::*fn)()) {
        setNoClickFunc(PlainCallback(t, fn));
    }
    template <class T, class U> void setHideClickFunc(T* t, void (U::*fn)()) {
        setHideClickFunc(PlainCallback(t, fn));
    }

    // Closes without calling anything: the member function for a no button that only closes.
    void OnClick_Hide_End();

    bool OnClick_Hide(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID phase, int tag,
                      bool inside);
    bool yesCallBack(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID phase, int tag,
                     bool inside);
    bool noCallBack(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID phase, int tag, bool inside);
    bool okCallBack(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID phase, int tag, bool inside);

    bool isClosing() const { return m_closing; }

protected:
    PopLayer() = default;

    // Asks the parent to remove the popup on its next step; only once.
    void close();
    // The click convention shared by every button of the popup.
    bool onButton(tagCLICK_EVENT_ID phase, bool inside, const PlainCallback& callback);
    TouchSprite* addButton(const char* picture, const char* pressed, float x, float y, int z,
                           bool (PopLayer::*click)(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int,
                                                   bool));

    engine::Size m_popSize{kDefaultWidth, kDefaultHeight};
    engine::NineSliceSprite* m_popBg = nullptr;
    TouchSprite* m_closeBtn = nullptr;
    bool m_closing = false;
    PlainCallback m_yesCallback;
    PlainCallback m_noCallback;
    PlainCallback m_okCallback;
    PlainCallback m_noClickCallback;
    PlainCallback m_hideCallback;
    engine::Label* m_messageLabel = nullptr;
};
