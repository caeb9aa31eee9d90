// Device-local preferences and counters. Every setter flushes at once, so a value survives the
// app being killed right afterwards.
#include "app/AppManager.h"

#include "engine/platform/AudioEngine.h"
#include "engine/platform/SettingsStore.h"
#include "host/HostOps.h"
#include "util/Log.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {
engine::SettingsStore* store() {
    return engine::SettingsStore::getInstance();
}

bool readBool(const char* key, bool fallback) {
    return store()->getBool(key, fallback);
}
int readInt(const std::string& key, int fallback) {
    return store()->getInt(key, fallback);
}

// A failed flush loses nothing yet: the value reads back for the rest of the run and the store
// tries again at its next flush. Said so, rather than passed over.
void flushAfter(const std::string& key) {
    if (!store()->flush() && store()->isPersistent())
        Log::warn("settings", "\"%s\" is not on disk yet; kept for this run, retried on the next change",
                  key.c_str());
}

// The flush has to follow the set, since it is what pushes the new value to disk.
void writeBool(const char* key, bool value) {
    store()->setBool(key, value);
    flushAfter(key);
}

void writeInt(const std::string& key, int value) {
    store()->setInt(key, value);
    flushAfter(key);
}

// The pattern must hold exactly one %d, as it goes to snprintf as the format: "TTRPLYCNT%d" with 3
// gives "TTRPLYCNT3". A key longer than 47 characters would be cut.
std::string indexed(const char* pattern, int index) {
    char key[48];
    std::snprintf(key, sizeof key, pattern, index);
    return key;
}
} // namespace

bool AppManager::getMusicOn() {
    return readBool("music_on", true);
}
void AppManager::setMusicOn(bool on) {
    writeBool("music_on", on);
}
bool AppManager::getSoundOn() {
    return readBool("snd_on", true);
}
void AppManager::setSoundOn(bool on) {
    writeBool("snd_on", on);
}
bool AppManager::getAgree() {
    return readBool("agree", false);
}
void AppManager::setAgree(bool on) {
    writeBool("agree", on);
}
// CoreReceiver calls this getter and its setter directly on the host's thread, so neither may come
// to rely on main-thread state.
bool AppManager::getCloudRest() {
    return readBool("clorest", false);
}
void AppManager::setCloudRest(bool on) {
    writeBool("clorest", on);
}
bool AppManager::getReviewClicked() {
    return readBool("reviewclick", false);
}
void AppManager::setReviewClicked(bool on) {
    writeBool("reviewclick", on);
}
bool AppManager::getYoutubeShowOn() {
    return readBool("ytbshwn", false);
}
void AppManager::setYoutubeShowOn(bool on) {
    writeBool("ytbshwn", on);
}

int AppManager::getPlayCnt() {
    return readInt("plcnt", 0);
}
// Stores the count as given and adds nothing; a caller that counts up reads the old value first.
void AppManager::setPlayCnt(int count) {
    writeInt("plcnt", count);
}
int AppManager::getTutorPlayCnt(int mode) {
    return readInt(indexed("TTRPLYCNT%d", mode), 0);
}
void AppManager::setTutorPlayCnt(int mode, int count) {
    writeInt(indexed("TTRPLYCNT%d", mode), count);
}
// Adds modes 0, 1 and 3 only: counts of 2, 1 and 4 there give 7, whatever is stored for mode 2.
int AppManager::getTutorTotalPlayCnt() {
    return getTutorPlayCnt(0) + getTutorPlayCnt(1) + getTutorPlayCnt(3);
}
int AppManager::getReviewPlayCnt() {
    return readInt("reviewplay", 0);
}
void AppManager::setReviewPlayCnt(int count) {
    writeInt("reviewplay", count);
}
// The has() test tells a stored false from no choice at all; without a stored choice the host's
// preference is asked on each call.
bool AppManager::getReducedMotion() {
    return store()->has("reduced_motion") ? readBool("reduced_motion", false)
                                          : HostOps::prefersReducedMotion();
}
// Storing either value, false included, ends the fallback to the host's preference.
void AppManager::setReducedMotion(bool on) {
    writeBool("reduced_motion", on);
}
bool AppManager::getCardPatterns() {
    return readBool("card_patterns", false);
}
void AppManager::setCardPatterns(bool on) {
    writeBool("card_patterns", on);
}
int AppManager::getCardIndex() {
    return readInt("cardidx", 0);
}
void AppManager::setCardIndex(int index) {
    writeInt("cardidx", index);
}

// An index above 0 gives 0 without reading the store. Index 0 reads "USERNWMPADDEVT0" and gives
// 500 until a count is stored.
int AppManager::getStageTotalMapCnt(int index) {
    if (index > 0) return 0;
    return readInt(indexed("USERNWMPADDEVT%d", index), 500);
}
void AppManager::setStageTotalMapCnt(int index, int count) {
    writeInt(indexed("USERNWMPADDEVT%d", index), count);
}

int AppManager::getFullAdPoint() {
    return readInt("FULLADPNT", 0);
}
void AppManager::setFullAdPoint(int points) {
    writeInt("FULLADPNT", points);
}
// A stored 0 and a value never stored read the same here.
int AppManager::getTutorEnd() {
    return readInt("TUTOREND", 0);
}
void AppManager::setTutorEnd(int value) {
    writeInt("TUTOREND", value);
}
int AppManager::getStageFirstLvIdx() {
    return readInt("STGFRSTLVIDX", 0);
}
void AppManager::setStageFirstLvIdx(int index) {
    writeInt("STGFRSTLVIDX", index);
}

namespace {
// Clamps first, then rounds down to a multiple of kVolumeStep. If the step were 10, 57 would
// become 50 and 130 would become 100. The step must not be zero, and must divide 100 for full
// volume to be reachable.
int percent(int value) {
    value = std::clamp(value, 0, 100);
    return value - value % AppManager::kVolumeStep;
}
} // namespace

// Rounded on reading as well, so a stored number that is out of range or off the step still comes
// out valid.
int AppManager::getMusicVolume() {
    return percent(readInt("music_vol", 100));
}
// The value is written first and then read back through the getter, so the engine plays exactly
// what the getter reports. Dividing by 100.0f turns 0 to 100 into 0.0 to 1.0, so 50 becomes 0.5.
void AppManager::setMusicVolume(int value) {
    writeInt("music_vol", percent(value));
    engine::AudioEngine::getInstance()->setMusicVolume(static_cast<float>(getMusicVolume()) / 100.0f);
}
int AppManager::getEffectVolume() {
    return percent(readInt("snd_vol", 100));
}
void AppManager::setEffectVolume(int value) {
    writeInt("snd_vol", percent(value));
    engine::AudioEngine::getInstance()->setEffectsVolume(static_cast<float>(getEffectVolume()) / 100.0f);
}
std::string AppManager::getLanguageChoice() {
    return store()->getText("lang", "");
}
// The write helpers cover only bool and int, so this sets the text itself and must call flushAfter
// to keep the flush-at-once rule.
void AppManager::setLanguageChoice(const std::string& language) {
    store()->setText("lang", language);
    flushAfter("lang");
}

// Reads as off until setOnlineOn has stored a true.
bool AppManager::getOnlineOn() {
    return readBool("online_on", false);
}
void AppManager::setOnlineOn(bool on) {
    writeBool("online_on", on);
}
