#pragma once
// A touch sprite whose normal image shows one of several frames. The normal picture it is made
// from is frame 0.
#include "ui/TileFrames.h"
#include "ui/TouchSprite.h"

class TouchTiledSprite : public TouchSprite {
public:
    static TouchTiledSprite* create(const char* normal, const char* selected, const char* disabled,
                                    ClickCallback callback);
    template <class T, class U>
    static TouchTiledSprite* create(const char* normal, const char* selected, const char* disabled, T* target,
                                    bool (U::*fn)(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int,
                                                  bool)) {
        return create(normal, selected, disabled, ClickCallback(target, fn));
    }

    bool initWithNormalImage(const char* normal, const char* selected, const char* disabled,
                             ClickCallback callback) override;
    bool initWithNormalSprite(engine::Node* normal, engine::Node* selected, engine::Node* disabled,
                              ClickCallback callback) override;

    // The call-back hears the end of the touch before the look is reset.
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Replacing the normal image makes its picture the new frame 0.
    void setNormalImage(engine::Node* image) override;

    void setTileIndex(int index);
    int getTileIndex() const { return m_tileIndex; }
    int getFrameCount() const { return m_frames.count(); }
    engine::SpriteFrame* getFrame(int index) const { return m_frames.at(index); }
    void addFrame(engine::SpriteFrame* frame);
    void addFrame(engine::SpriteFrame* frame, int position);
    void removeFrame(int position);
    void removeFrame(engine::SpriteFrame* frame);
    void replaceFrame(engine::SpriteFrame* oldFrame, engine::SpriteFrame* newFrame);

protected:
    TouchTiledSprite() = default;
    void showTile();

    TileFrames m_frames;
    int m_tileIndex = 0;
};
