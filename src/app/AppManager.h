#pragma once
// The one long-lived service object of the game: device variables, sound, texts, the save
// record, the game clock and the game-service bridge state, and the main layer that hears of
// pause and resume. Screens reach it through AppManager::sharedAppManager().
#include "app/KvPlayGameListener.h"
#include "app/LayerListener.h"
#include "app/StringTable.h"
#include "engine/base/Ref.h"
#include "host/NativeReceiver.h"
#include "util/UMutex.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class AudioEngine;
}
namespace Json {
class Value;
}
class PlayerDataInfo;
class SaveData;

// The app went to the background and its music has not been resumed yet.
extern bool g_pauseApp;
// Application start has finished; native callbacks that touch sound wait for it.
extern bool g_bAppInitEnd;

class AppManager : public engine::Ref, public KvPlayGameListener {
public:
    // Created and started on the first call. After purgeSharedAppManager it answers null
    // (a late host callback must not bring the core back) unless a test allows a restart.
    static AppManager* sharedAppManager();
    static void purgeSharedAppManager();
    static void allowRestartForTests();
    // Ends the core and clears the app's process-wide flags; engine::Singletons::resetAll runs it.
    static void resetForTests();

    ~AppManager() override;
    bool init();

    // --- clock and timers -----------------------------------------------------------------
    void tick(float dt);
    void gameMessageTimer(float dt);
    static constexpr float kTickInterval = 1.0f / 60.0f;
    static constexpr float kMessageInterval = 0.02f;

    // --- main layer and app state ---------------------------------------------------------
    void setMainLayer(LayerListener* layer) { m_mainLayer = layer; }
    LayerListener* getMainLayer() const { return m_mainLayer; }
    // What the application object forwards when the app leaves and returns to the front.
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    // Work a host thread hands to the main thread; it runs at the start of the next frame.
    static void runOnMainThread(std::function<void()> task);
    static void runMainThreadTasks();
    // How the core answers the host's native callbacks; installed when the program loads.
    static NativeReceiver& nativeReceiver();

    // --- settings (device-local; every setter flushes at once) ----------------------------
    static bool getMusicOn();
    static void setMusicOn(bool on);
    static bool getSoundOn();
    static void setSoundOn(bool on);
    static bool getAgree();
    static void setAgree(bool on);
    static bool getCloudRest();
    static void setCloudRest(bool on);
    static bool getReviewClicked();
    static void setReviewClicked(bool on);
    static bool getYoutubeShowOn();
    static void setYoutubeShowOn(bool on);
    static int getPlayCnt();
    static void setPlayCnt(int count);
    static int getTutorPlayCnt(int mode);
    static void setTutorPlayCnt(int mode, int count);
    static int getTutorTotalPlayCnt(); // modes 0, 1 and 3
    static int getReviewPlayCnt();
    static void setReviewPlayCnt(int count);
    // Slides, shakes, bursts and bobbing drawn as short fades. The player's choice once made,
    // else what the host says the system prefers.
    static bool getReducedMotion();
    static void setReducedMotion(bool on);
    // A shape badge in a corner of every card face, so no pair differs by colour alone.
    static bool getCardPatterns();
    static void setCardPatterns(bool on);
    static int getCardIndex();
    static void setCardIndex(int index);
    static int getStageTotalMapCnt(int index); // 0 for every index above 0
    static void setStageTotalMapCnt(int index, int count);
    static int getFullAdPoint();
    static void setFullAdPoint(int points);
    static int getTutorEnd();
    static void setTutorEnd(int value);
    static int getStageFirstLvIdx();
    static void setStageFirstLvIdx(int index);
    // Loudness of the music and of the effects, 0 to 100 in steps of 10; the sound switch still
    // silences both. Setting one applies it at once.
    static constexpr int kVolumeStep = 10;
    static int getMusicVolume();
    static void setMusicVolume(int percent);
    static int getEffectVolume();
    static void setEffectVolume(int percent);
    // The language the player chose in the options ("ja", "pt" ...); empty: the system's. Used
    // from the next start, as --lang is.
    static std::string getLanguageChoice();
    static void setLanguageChoice(const std::string& language);
    // The player was signed in when last seen: the next start signs in again.
    static bool getOnlineOn();
    static void setOnlineOn(bool on);

    // --- save record ----------------------------------------------------------------------
    void loadSaveData();
    // False when the file could not be written (the record keeps its raised save index).
    bool saveSaveData();

    // --- texts ----------------------------------------------------------------------------
    bool stringLoad();
    std::string getstringDataStr(const std::string& key) const;
    bool stringUnLoad() { return true; }

    // --- sound ----------------------------------------------------------------------------
    bool soundLoad();
    bool soundUnLoad();
    unsigned playSoundEffect(const std::string& id);
    void stopSoundEffect(unsigned handle);
    void playBackgroundTrack(const std::string& file);
    void stopBackgroundTrack();
    void soundResume();
    static constexpr const char* kEffectTable = "raw/SoundEffects.plist";
    static constexpr const char* kBackgroundTrack = "01.ogg";

    // --- campaign stages ------------------------------------------------------------------
    // The whole stage file (StageSolver::kStageFile) from the asset search paths; empty, and
    // logged, when it is missing. A play screen hands it to its StageSolver.
    static std::string readStageFile();

    // --- downloaded pictures --------------------------------------------------------------
    static constexpr const char* kDownListFile = "kdownlist.lst";
    // The debug log's copy in the writable directory.
    static constexpr const char* kLogFile = "debug.log";
    void addDownImgFiles(const std::string& fileName);
    void checkDownImgFiles();

    // --- game-service bridge --------------------------------------------------------------
    static UMutex msglock;
    // True while host texts wait for the message timer (takes msglock).
    static bool gameMessagesWaiting();
    static std::deque<std::string> s_kvPlayGameMessageArr;
    static constexpr size_t kMaxQueuedMessages = 4096;
    // Any thread, also before the core exists.
    static void setGameMessage(const std::string& text);
    // Set on a host thread when a host text or callback could not be queued; the next dispatch
    // step ends a match in progress cleanly (a match that lost a message is not the same game
    // on both devices any more).
    static void noteLostHostWork(const char* what);
    void KvPlayGameMessageEnd(const std::string& text);
    void addKvPlayGameListener(KvPlayGameListener* listener);
    void removeKvPlayGameListener(KvPlayGameListener* listener);
    void setKvPlayGameListener(std::vector<KvPlayGameListener*>* list);
    std::vector<KvPlayGameListener*>* getKvPlayGameListener() const { return m_listeners.get(); }

    void onLoginSuccess() override {}
    void onLoginFail() override {}
    void onLogoutSuccess() override {}
    void onLogoutFail() override {}
    void onLoginInvited() override { m_loginInvitePending = true; }
    void onInvited() override { m_invitePending = true; }
    void onError(const std::string&) override {}
    // The opponent's identity and record ("sendmydata", "sendsavedata").
    void onMessage(const std::string& text) override;
    // The room's identities ("setmy", "setopp") and a save record kept by the service.
    void onSetData(const std::string& text) override;

    // A command to the game service through the host; its answer is not read.
    static void sendGameCommand(const Json::Value& command);
    // A match message to the opponent ("sndmsg").
    static void sendMatchMessage(const Json::Value& message);
    // This player's online record and protocol version to the opponent.
    void sendMyWinLose();
    // Raises the save index and hands the whole save record to the host.
    void setMyWinLose();

    // --- members --------------------------------------------------------------------------
    int64_t m_svrTimeMs = 0;
    engine::AudioEngine* m_audio = nullptr;
    PlayerDataInfo* m_myInfo = nullptr;
    PlayerDataInfo* m_oppInfo = nullptr;
    std::unique_ptr<StringTable> m_strings;
    std::unique_ptr<std::unordered_map<std::string, std::string>> m_effectFiles;
    std::unique_ptr<std::map<std::string, bool>> m_effectLoaded;
    bool m_messagesPaused = false;
    std::unique_ptr<std::vector<KvPlayGameListener*>> m_listeners;
    bool m_signedIn = false;
    // Why the service last failed a sign-in or signed the player out without being asked
    // ("unreachable", "certificate", "connectionlost" ...); empty when it gave no reason.
    std::string m_serviceNote;
    // The remembered sign-in of this run has been started (once, at the first title).
    bool m_loginResumed = false;
    bool m_promoHidden = true;
    bool m_loginInvitePending = false;
    bool m_invitePending = false;
    bool m_titleActive = false;
    bool m_playActive = false;
    bool m_isDealer = false;
    // A room's "setopp" arrived and no match has started from it yet: only then may the
    // opponent's "sendsavedata" start a match (a later one belongs to a finished game).
    bool m_roomReady = false;
    // The last room ended before its match started (the title tells the player; the end of a
    // played match's room is old news there).
    bool m_roomEndedEarly = false;
    SaveData* m_saveData = nullptr;
    LayerListener* m_mainLayer = nullptr;

private:
    AppManager();
    void notifyListeners(const std::function<void(KvPlayGameListener*)>& call);
    int m_frameHook = 0;
};
