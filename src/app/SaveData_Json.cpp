#include "app/SaveData.h"

#include "util/JsonText.h"
#include "util/kvutils.h"

#include <json/value.h>
#include <json/writer.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

std::string SaveData::toJsonStr() const {
    Json::Value root(Json::objectValue);
    root["m_saveIdx"] = Json::Int64(getSaveIdx());
    root["m_win"] = getWin();
    root["m_draw"] = getDraw();
    root["m_lose"] = getLose();
    root["zerotime"] = Json::Int64(getItemZeroTime());
    root["logtime"] = Json::Int64(getLoginTime());
    root["itemcnt"] = getItemCnt();

    // Member names are static strings, so the 3,500 members of the lists are not copied.
    Json::Value quests(Json::arrayValue);
    Json::Value stages(Json::arrayValue);
    for (int mode = 0; mode < kModeCount; ++mode) {
        for (int level = 0; level < levelCount(mode); ++level) {
            Json::Value quest(Json::objectValue);
            quest[Json::StaticString("mode")] = mode;
            quest[Json::StaticString("level")] = level;
            quest[Json::StaticString("value")] = getQuestIndex(mode, level);
            quests.append(std::move(quest));
            for (int stage = 0; stage < stageCount(mode, level); ++stage) {
                Json::Value entry(Json::objectValue);
                entry[Json::StaticString("mode")] = mode;
                entry[Json::StaticString("level")] = level;
                entry[Json::StaticString("stage")] = stage;
                entry[Json::StaticString("star")] = getSingleStageStarPoint(mode, level, stage);
                entry[Json::StaticString("score")] = Json::Int64(getSingleStageScore(mode, level, stage));
                entry[Json::StaticString("locked")] = getSingleStageLocked(mode, level, stage);
                entry[Json::StaticString("clred")] = getSingleStageCleared(mode, level, stage);
                stages.append(std::move(entry));
            }
        }
    }
    root["questidxcnt"] = static_cast<int>(quests.size());
    root["questidxlist"] = std::move(quests);
    root["levelStageDataListCnt"] = static_cast<int>(stages.size());
    root["levelStageDataList"] = std::move(stages);
    return Json::StyledWriter().write(root);
}

namespace {
// Member readers: a missing (or null) member reads 0. A whole number is read whatever JSON type
// carries it (5, 5.0, "5", true), since older writers and cloud copies differ there; a fraction
// keeps its whole part. Anything else (a word, a list, an object, a number the member cannot
// hold) is the wrong shape and makes the whole document unusable.
bool readWhole(const Json::Value& v, int64_t lo, int64_t hi, int64_t& out) {
    int64_t n = 0;
    if (v.isNull()) {
        n = 0;
    } else if (v.isBool()) {
        n = v.asBool() ? 1 : 0;
    } else if (v.isInt64()) {
        n = v.asInt64();
    } else if (v.isDouble()) {
        // Whole doubles within range are isInt64 above; here only fractions and huge values.
        const double d = v.asDouble();
        if (!(d > -9.2e18 && d < 9.2e18)) return false;
        n = static_cast<int64_t>(d);
    } else if (v.isString()) {
        const std::string text = v.asString();
        const size_t digits = text.size() > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
        if (digits == text.size() || text.size() > 20) return false;
        for (size_t j = digits; j < text.size(); ++j)
            if (text[j] < '0' || text[j] > '9') return false;
        n = kvutils::parseInt64(text);
        if ((n == std::numeric_limits<int64_t>::max() || n == std::numeric_limits<int64_t>::min()) &&
            text.size() >= 19)
            return false; // saturated: beyond every member's range
    } else {
        return false; // a list or an object where a number belongs
    }
    if (n < lo || n > hi) return false; // a number the member cannot hold
    out = n;
    return true;
}

bool readInt64(const Json::Value& object, const char* name, int64_t& out) {
    return readWhole(object[name], std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                     out);
}

bool readInt32(const Json::Value& object, const char* name, int32_t& out) {
    int64_t v = 0;
    if (!readWhole(object[name], std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

// The entries a list really holds, never more than its declared count nor than the record has
// room for (entries beyond are ignored unread).
bool readList(const Json::Value& root, const char* countName, const char* listName, int64_t most,
              std::vector<const Json::Value*>& out) {
    int32_t count = 0;
    if (!readInt32(root, countName, count)) return false;
    const Json::Value& list = root[listName];
    if (!list.isNull() && !list.isArray()) return false;
    const int64_t available = list.isArray() ? list.size() : 0;
    const int64_t wanted = std::min<int64_t>({count, available, most});
    for (Json::ArrayIndex i = 0; static_cast<int64_t>(i) < wanted; ++i) {
        if (!list[i].isObject()) return false;
        out.push_back(&list[i]);
    }
    return true;
}

int64_t questSlots() {
    int64_t n = 0;
    for (int mode = 0; mode < SaveData::kModeCount; ++mode)
        n += SaveData::levelCount(mode);
    return n;
}

int64_t stageSlots() {
    int64_t n = 0;
    for (int mode = 0; mode < SaveData::kModeCount; ++mode)
        for (int level = 0; level < SaveData::levelCount(mode); ++level)
            n += SaveData::stageCount(mode, level);
    return n;
}

struct Quest {
    int32_t mode, level, value;
};
struct Stage {
    int32_t mode, level, stage, star, locked, cleared;
    int64_t score;
};

// Members every record carries; a cloud copy lacking one is not a whole record.
bool hasAll(const Json::Value& object, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (!object.isMember(name) || object[name].isNull()) return false;
    return true;
}
} // namespace

SaveData::ApplyResult SaveData::setData(const std::string& text) {
    return apply(text, false);
}

SaveData::ApplyResult SaveData::setCloudData(const std::string& text) {
    return apply(text, true);
}

SaveData::ApplyResult SaveData::apply(const std::string& text, bool whole) {
    // A full record is about 80 KB; a document far beyond that is not one of ours, and parsing
    // it would cost memory in proportion.
    if (text.size() > kMaxDocumentBytes) return ApplyResult::Invalid;
    Json::Value root;
    if (!JsonText::parse(text, root) || !root.isObject()) return ApplyResult::Invalid;

    int64_t saveIdx = 0, zeroTime = 0, loginTime = 0;
    int32_t win = 0, draw = 0, lose = 0, items = 0;
    if (whole &&
        !hasAll(root, {"m_saveIdx", "m_win", "m_draw", "m_lose", "zerotime", "logtime", "itemcnt",
                       "questidxcnt", "questidxlist", "levelStageDataListCnt", "levelStageDataList"}))
        return ApplyResult::Invalid;
    if (!readInt64(root, "m_saveIdx", saveIdx) || !readInt32(root, "m_win", win) ||
        !readInt32(root, "m_draw", draw) || !readInt32(root, "m_lose", lose) ||
        !readInt64(root, "zerotime", zeroTime) || !readInt64(root, "logtime", loginTime) ||
        !readInt32(root, "itemcnt", items))
        return ApplyResult::Invalid;
    if (whole && (saveIdx <= 0 || win < 0 || draw < 0 || lose < 0 || items < 0 ||
                  saveIdx - std::max<int64_t>(getSaveIdx(), 0) > kMaxCloudStep))
        return ApplyResult::Invalid;

    std::vector<const Json::Value*> questEntries, stageEntries;
    if (!readList(root, "questidxcnt", "questidxlist", questSlots(), questEntries) ||
        !readList(root, "levelStageDataListCnt", "levelStageDataList", stageSlots(), stageEntries))
        return ApplyResult::Invalid;

    if (whole &&
        (static_cast<int64_t>(questEntries.size()) != questSlots() ||
         static_cast<int64_t>(stageEntries.size()) != stageSlots() || !root["questidxcnt"].isInt64() ||
         root["questidxcnt"].asInt64() != questSlots() || !root["levelStageDataListCnt"].isInt64() ||
         root["levelStageDataListCnt"].asInt64() != stageSlots()))
        return ApplyResult::Invalid;
    // In a whole record each slot of the record comes once: a repeated one would leave another
    // slot as it was.
    std::vector<bool> questSeen(static_cast<size_t>(kModeCount)),
        stageSeen(static_cast<size_t>(stageSlots()));
    auto stageSlot = [](int mode, int level, int stage) {
        int64_t at = 0;
        for (int m = 0; m < mode; ++m)
            for (int l = 0; l < levelCount(m); ++l)
                at += stageCount(m, l);
        for (int l = 0; l < level; ++l)
            at += stageCount(mode, l);
        return static_cast<size_t>(at + stage);
    };

    std::vector<Quest> quests;
    quests.reserve(questEntries.size());
    for (const Json::Value* e : questEntries) {
        Quest q{};
        if (whole && !hasAll(*e, {"mode", "level", "value"})) return ApplyResult::Invalid;
        if (!readInt32(*e, "mode", q.mode) || !readInt32(*e, "level", q.level) ||
            !readInt32(*e, "value", q.value))
            return ApplyResult::Invalid;
        if (whole) {
            if (q.mode < 0 || q.mode >= kModeCount || q.level < 0 || q.level >= levelCount(q.mode) ||
                q.value < 0 || q.value > kMaxQuestIndex || questSeen[static_cast<size_t>(q.mode)])
                return ApplyResult::Invalid;
            questSeen[static_cast<size_t>(q.mode)] = true; // one level per mode
        }
        quests.push_back(q);
    }
    std::vector<Stage> stages;
    stages.reserve(stageEntries.size());
    for (const Json::Value* e : stageEntries) {
        Stage s{};
        if (!readInt32(*e, "mode", s.mode) || !readInt32(*e, "level", s.level) ||
            !readInt32(*e, "stage", s.stage) || !readInt32(*e, "star", s.star) ||
            !readInt64(*e, "score", s.score) || !readInt32(*e, "locked", s.locked) ||
            !readInt32(*e, "clred", s.cleared))
            return ApplyResult::Invalid;
        if (whole) {
            if (!hasAll(*e, {"mode", "level", "stage", "star", "score", "locked", "clred"}) || s.mode < 0 ||
                s.mode >= kModeCount || s.level < 0 || s.level >= levelCount(s.mode) || s.stage < 0 ||
                s.stage >= stageCount(s.mode, s.level) || s.star < 0 || s.star > 3 || s.score < 0 ||
                (s.locked != 0 && s.locked != 1) || (s.cleared != 0 && s.cleared != 1))
                return ApplyResult::Invalid;
            const size_t slot = stageSlot(s.mode, s.level, s.stage);
            if (stageSeen[slot]) return ApplyResult::Invalid;
            stageSeen[slot] = true;
        }
        s.star = std::clamp(s.star, 0, 3); // a stage has at most three stars, never fewer than none
        stages.push_back(s);
    }

    if (getSaveIdx() >= saveIdx) return ApplyResult::NotNewer;

    setSaveIdx(saveIdx);
    setWin(win);
    setDraw(draw);
    setLose(lose);
    setItemZeroTime(zeroTime);
    setLoginTime(loginTime);
    setItemCnt(items);
    for (const Quest& q : quests)
        setQuestIndex(q.mode, q.level, q.value);
    for (const Stage& s : stages) {
        setSingleStageStarPoint(s.mode, s.level, s.stage, s.star);
        setSingleStageScore(s.mode, s.level, s.stage, s.score);
        setSingleStageLocked(s.mode, s.level, s.stage, s.locked);
        setSingleStageCleared(s.mode, s.level, s.stage, s.cleared);
    }
    return ApplyResult::Applied;
}
