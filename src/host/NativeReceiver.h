#pragma once
// What the host's native callbacks reach in the game. The callbacks may arrive on any thread:
// apart from queueing a game-service text, the receiver hands the work to the main thread.
#include <string>

class NativeReceiver {
public:
    virtual ~NativeReceiver() = default;

    virtual void onGameMessage(const std::string& text) = 0;
    virtual void onSoundMuteOn() = 0;
    virtual void onSoundMuteOff() = 0;
    virtual void onSoundResume() = 0;
    virtual void onPause() = 0;
    virtual void onGoEnd() = 0;
    // The window's close button; without a screen that asks first it ends as onGoEnd.
    virtual void onCloseRequested() { onGoEnd(); }
    virtual void onSetCloudReset(bool value) = 0;
    virtual bool onGetCloudReset() = 0;
};
