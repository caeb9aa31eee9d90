#pragma once
// The player's progress: online results, the hint count, two time stamps and, per stage, stars,
// best score, lock and cleared flags. Everything lives in one encoded store; the record turns
// into one JSON document for the save file and for the game service, and a save index inside
// the document decides whether an incoming document may replace what the player has.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class UVarEncrypt;

class SaveData {
public:
    static constexpr int kModeCount = 4;
    static constexpr int kStartHintCount = 5;

    // Levels of a mode (1 for each of the four modes, 0 outside them) and stages of a level
    // (500 in the campaign, 1 elsewhere, 0 for a level the mode does not have).
    static int levelCount(int mode);
    static int stageCount(int mode, int level);

    SaveData();
    ~SaveData();
    SaveData(const SaveData&) = delete;
    SaveData& operator=(const SaveData&) = delete;

    void setSaveIdx(int64_t value);
    int64_t getSaveIdx() const;
    void setWin(int32_t value);
    int32_t getWin() const;
    void setDraw(int32_t value);
    int32_t getDraw() const;
    void setLose(int32_t value);
    int32_t getLose() const;
    void setItemZeroTime(int64_t value);
    int64_t getItemZeroTime() const;
    void setLoginTime(int64_t value);
    int64_t getLoginTime() const;
    void setItemCnt(int32_t value);
    int32_t getItemCnt() const;

    void setQuestIndex(int mode, int level, int32_t value);
    int32_t getQuestIndex(int mode, int level) const;
    void setSingleStageStarPoint(int mode, int level, int stage, int32_t value);
    int32_t getSingleStageStarPoint(int mode, int level, int stage) const;
    void setSingleStageScore(int mode, int level, int stage, int64_t value);
    int64_t getSingleStageScore(int mode, int level, int stage) const;
    void setSingleStageLocked(int mode, int level, int stage, int32_t value);
    int32_t getSingleStageLocked(int mode, int level, int stage) const;
    void setSingleStageCleared(int mode, int level, int stage, int32_t value);
    int32_t getSingleStageCleared(int mode, int level, int stage) const;

    // Sums over the stages of one level or of every level of a mode; 0 outside the record.
    int64_t getSingleStageScoreLevelTotalPoint(int mode, int level) const;
    int64_t getSingleStageScoreAllTotalPoint(int mode) const;
    int32_t getSingleStageStarLevelTotalPoint(int mode, int level) const;
    int32_t getSingleStageStarAllTotalPoint(int mode) const;
    int32_t getSingleStageClearedLevelTotal(int mode, int level) const;
    int32_t getSingleStageClearedAllTotal(int mode) const;

    // The whole record as an indented JSON document; every entry is written, set or not.
    std::string toJsonStr() const;

    // Documents longer than this are refused unread.
    static constexpr size_t kMaxDocumentBytes = 1024 * 1024;

    enum class ApplyResult {
        Applied,
        NotNewer, // a valid document whose save index is not above ours: ignored as a whole
        Invalid,  // not JSON, too long, or of the wrong shape: nothing applied
    };
    // Applies a document. The whole document is checked before anything changes, so a bad one
    // never leaves the record half replaced.
    ApplyResult setData(const std::string& text);
    ApplyResult setfromJsonString(const std::string& text) { return setData(text); }

    // A save record from the game service replaces the player's progress only when it is whole:
    // every member and every entry the record writes is there once and within its range, and its
    // index is above ours by at most kMaxCloudStep (one at its top would block every later sync).
    ApplyResult setCloudData(const std::string& text);
    static constexpr int64_t kMaxCloudStep = 1000000;
    static constexpr int32_t kMaxQuestIndex = 500;

private:
    ApplyResult apply(const std::string& text, bool whole);
    template <typename Getter> int64_t levelSum(int mode, int level, Getter get) const;
    template <typename Getter> int64_t modeSum(int mode, Getter get) const;

    std::unique_ptr<UVarEncrypt> m_vars;
};
