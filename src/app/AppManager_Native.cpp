// The host's native callbacks as the core handles them: the game-service text is queued at once
// on the host's thread; the rest runs on the main thread.
#include "app/AppManager.h"

#include "engine/app/Director.h"

namespace {
class CoreReceiver : public NativeReceiver {
public:
    void onGameMessage(const std::string& text) override { AppManager::setGameMessage(text); }

    void onSoundMuteOn() override { setBothSoundSettings(false); }
    void onSoundMuteOff() override { setBothSoundSettings(true); }

    void onSoundResume() override {
        AppManager::runOnMainThread([] {
            if (!g_pauseApp) return;
            AppManager* core = AppManager::sharedAppManager();
            if (g_bAppInitEnd && core) core->soundResume();
            g_pauseApp = false;
        });
    }

    void onPause() override {
        AppManager::runOnMainThread([] {
            AppManager* core = AppManager::sharedAppManager();
            if (core && engine::Director::getInstance()->getRunningScene() && core->getMainLayer())
                core->getMainLayer()->onPause();
        });
    }

    void onGoEnd() override {
        AppManager::runOnMainThread([] { engine::Director::getInstance()->end(); });
    }

    void onCloseRequested() override {
        AppManager::runOnMainThread([] {
            AppManager* core = AppManager::sharedAppManager();
            LayerListener* main =
                core && engine::Director::getInstance()->getRunningScene() ? core->getMainLayer() : nullptr;
            if (main && main->onCloseRequested()) return;
            engine::Director::getInstance()->end();
        });
    }

    // The cloud-reset flag is read back by the host at once, so it is written on its thread
    // (the settings store is safe there).
    void onSetCloudReset(bool value) override { AppManager::setCloudRest(value); }
    bool onGetCloudReset() override { return AppManager::getCloudRest(); }

private:
    static void setBothSoundSettings(bool on) {
        AppManager::runOnMainThread([on] {
            if (!g_bAppInitEnd) return;
            AppManager::setMusicOn(on);
            AppManager::setSoundOn(on);
        });
    }
};
} // namespace

NativeReceiver& AppManager::nativeReceiver() {
    static CoreReceiver receiver;
    return receiver;
}
