/*
 * Holds the player's progress as integers in one UVarEncrypt store, each under a text key. Fixed
 * values use the constants below, while values per level or stage build their key from the
 * indices, so a setter and its getter meet only if both form the same key. Totals are not stored:
 * they are added up from the stage values at each call, over the ranges that levelCount() and
 * stageCount() give.
 */
#include "app/SaveData.h"

#include "util/UVarEncrypt.h"

#include <cstdio>

namespace {
// These spellings are the identity of the values: after a change, a getter no longer finds what
// was stored under the old key.
constexpr const char* kSaveIdx = "SVDT_SVIDX";
constexpr const char* kWin = "SVDT_WIN";
constexpr const char* kDraw = "SVDT_DRAW";
constexpr const char* kLose = "SVDT_LOSE";
constexpr const char* kItemZeroTime = "SVDT_ITMZROTM";
constexpr const char* kLoginTime = "SVDT_LGNTM";
constexpr const char* kHintCount = "SVDT_HNTCNT";

std::string questKey(int mode, int level) {
    // Mode 0, level 0 gives "SVDT_QSTIDXMD0LV0". Two ints of full length still fit the buffer.
    char key[64];
    std::snprintf(key, sizeof key, "SVDT_QSTIDXMD%dLV%d", mode, level);
    return key;
}

// The letters between the numbers keep keys apart: level 1, stage 12 ends in "L1S12" and level 11,
// stage 2 in "L11S2".
std::string stageKey(const char* prefix, int mode, int level, int stage) {
    char key[80];
    std::snprintf(key, sizeof key, "%sM%dL%dS%d", prefix, mode, level, stage);
    return key;
}
} // namespace

// An unknown mode has no levels, which makes its stage counts and totals 0 as well.
int SaveData::levelCount(int mode) {
    return mode >= 0 && mode < kModeCount ? 1 : 0;
}

int SaveData::stageCount(int mode, int level) {
    if (level < 0 || level >= levelCount(mode)) return 0;
    // Stages count from 0, so mode 0 runs from 0 to 499.
    return mode == 0 ? 500 : 1;
}

SaveData::SaveData() : m_vars(std::make_unique<UVarEncrypt>()) {
    // A new object already holds the starting hints; a saved count must be set after construction
    // to replace them.
    setItemCnt(kStartHintCount);
}
// Defined where UVarEncrypt is a complete type, which unique_ptr needs to delete it.
SaveData::~SaveData() = default;

void SaveData::setSaveIdx(int64_t value) {
    m_vars->SetVarInt64(kSaveIdx, value);
}
int64_t SaveData::getSaveIdx() const {
    return m_vars->GetVarInt64(kSaveIdx, 0);
}
void SaveData::setWin(int32_t value) {
    m_vars->SetVarInt32(kWin, value);
}
int32_t SaveData::getWin() const {
    return m_vars->GetVarInt32(kWin, 0);
}
void SaveData::setDraw(int32_t value) {
    m_vars->SetVarInt32(kDraw, value);
}
int32_t SaveData::getDraw() const {
    return m_vars->GetVarInt32(kDraw, 0);
}
void SaveData::setLose(int32_t value) {
    m_vars->SetVarInt32(kLose, value);
}
int32_t SaveData::getLose() const {
    return m_vars->GetVarInt32(kLose, 0);
}
void SaveData::setItemZeroTime(int64_t value) {
    m_vars->SetVarInt64(kItemZeroTime, value);
}
int64_t SaveData::getItemZeroTime() const {
    return m_vars->GetVarInt64(kItemZeroTime, 0);
}
void SaveData::setLoginTime(int64_t value) {
    m_vars->SetVarInt64(kLoginTime, value);
}
int64_t SaveData::getLoginTime() const {
    return m_vars->GetVarInt64(kLoginTime, 0);
}
void SaveData::setItemCnt(int32_t value) {
    m_vars->SetVarInt32(kHintCount, value);
}
int32_t SaveData::getItemCnt() const {
    return m_vars->GetVarInt32(kHintCount, 0);
}

void SaveData::setQuestIndex(int mode, int level, int32_t value) {
    m_vars->SetVarInt32(questKey(mode, level), value);
}
int32_t SaveData::getQuestIndex(int mode, int level) const {
    return m_vars->GetVarInt32(questKey(mode, level), 0);
}

// The indices are not checked here or in the stage setters below. A value for stage 500 of mode 0
// is stored, but no total includes it.
void SaveData::setSingleStageStarPoint(int mode, int level, int stage, int32_t value) {
    m_vars->SetVarInt32(stageKey("SVDT_SSSP", mode, level, stage), value);
}
int32_t SaveData::getSingleStageStarPoint(int mode, int level, int stage) const {
    return m_vars->GetVarInt32(stageKey("SVDT_SSSP", mode, level, stage), 0);
}
void SaveData::setSingleStageScore(int mode, int level, int stage, int64_t value) {
    m_vars->SetVarInt64(stageKey("SVDT_SSSCR", mode, level, stage), value);
}
int64_t SaveData::getSingleStageScore(int mode, int level, int stage) const {
    return m_vars->GetVarInt64(stageKey("SVDT_SSSCR", mode, level, stage), 0);
}
void SaveData::setSingleStageLocked(int mode, int level, int stage, int32_t value) {
    m_vars->SetVarInt32(stageKey("SVDT_SSLOCK", mode, level, stage), value);
}
int32_t SaveData::getSingleStageLocked(int mode, int level, int stage) const {
    return m_vars->GetVarInt32(stageKey("SVDT_SSLOCK", mode, level, stage), 0);
}
void SaveData::setSingleStageCleared(int mode, int level, int stage, int32_t value) {
    m_vars->SetVarInt32(stageKey("SVDT_SSCLRED", mode, level, stage), value);
}
int32_t SaveData::getSingleStageCleared(int mode, int level, int stage) const {
    return m_vars->GetVarInt32(stageKey("SVDT_SSCLRED", mode, level, stage), 0);
}

// Calls get once per stage, so a total for mode 0 costs 500 key builds and lookups; callers that
// need it often should keep the result.
template <typename Getter> int64_t SaveData::levelSum(int mode, int level, Getter get) const {
    int64_t sum = 0;
    const int stages = stageCount(mode, level);
    for (int stage = 0; stage < stages; ++stage)
        sum += get(mode, level, stage);
    return sum;
}

template <typename Getter> int64_t SaveData::modeSum(int mode, Getter get) const {
    int64_t sum = 0;
    for (int level = 0; level < levelCount(mode); ++level)
        sum += levelSum(mode, level, get);
    return sum;
}

namespace {
// Totals of 32-bit values are added in 64 bits and handed back in the 32 bits callers expect.
int32_t narrow(int64_t v) {
    // Keeps the value only while the total fits 32 bits, as 500 stages of 3 points do with 1500.
    return static_cast<int32_t>(v);
}
} // namespace

int64_t SaveData::getSingleStageScoreLevelTotalPoint(int mode, int level) const {
    return levelSum(mode, level, [this](int m, int l, int s) { return getSingleStageScore(m, l, s); });
}
int64_t SaveData::getSingleStageScoreAllTotalPoint(int mode) const {
    return modeSum(mode, [this](int m, int l, int s) { return getSingleStageScore(m, l, s); });
}
int32_t SaveData::getSingleStageStarLevelTotalPoint(int mode, int level) const {
    return narrow(
        levelSum(mode, level, [this](int m, int l, int s) { return getSingleStageStarPoint(m, l, s); }));
}
int32_t SaveData::getSingleStageStarAllTotalPoint(int mode) const {
    return narrow(modeSum(mode, [this](int m, int l, int s) { return getSingleStageStarPoint(m, l, s); }));
}
// Adds the stored values instead of counting stages, so it equals the number of cleared stages
// only while each is stored as 0 or 1.
int32_t SaveData::getSingleStageClearedLevelTotal(int mode, int level) const {
    return narrow(
        levelSum(mode, level, [this](int m, int l, int s) { return getSingleStageCleared(m, l, s); }));
}
int32_t SaveData::getSingleStageClearedAllTotal(int mode) const {
    return narrow(modeSum(mode, [this](int m, int l, int s) { return getSingleStageCleared(m, l, s); }));
}
