// The app leaving and returning to the foreground, and work handed over from host threads.
#include "app/AppManager.h"

#include "engine/app/Director.h"
#include "engine/base/FrameHooks.h"
#include "engine/platform/AudioEngine.h"
#include "util/Log.h"

#include <cstdio>

namespace {
UMutex s_taskLock;
std::vector<std::function<void()>> s_tasks;
// Host callbacks are rare; a flood of them is dropped rather than queued without end, and the
// match in progress is ended (noteLostHostWork).
constexpr size_t kMaxTasks = 1024;
} // namespace

void AppManager::applicationDidEnterBackground() {
    g_pauseApp = true;
    auto* director = engine::Director::getInstance();
    director->stopAnimation();
    director->pause();
    m_audio->pauseBackgroundMusic();
    m_audio->pauseAllEffects();
    if (director->getRunningScene() && m_mainLayer) m_mainLayer->onPause();
}

void AppManager::applicationWillEnterForeground() {
    auto* director = engine::Director::getInstance();
    director->stopAnimation();
    director->resume();
    director->startAnimation();
    // The music stays paused until the host's sound-resume callback.
    if (director->getRunningScene() && m_mainLayer) m_mainLayer->onResume();
}

void AppManager::runOnMainThread(std::function<void()> task) {
    ULockGuard hold(s_taskLock);
    if (s_tasks.size() < kMaxTasks) {
        s_tasks.push_back(std::move(task));
        engine::FrameHooks::requestFrame();
    } else {
        noteLostHostWork("host callback"); // a lost one may be the background's give-up
    }
}

void AppManager::runMainThreadTasks() {
    std::vector<std::function<void()>> tasks;
    {
        ULockGuard hold(s_taskLock);
        tasks.swap(s_tasks);
    }
    for (auto& task : tasks)
        task();
}
