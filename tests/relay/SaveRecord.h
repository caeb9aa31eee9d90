#pragma once
// A save record of the shape the game writes (indented, as the game sends it), for the relay's
// cloud save: `stages` stage entries after the four quest entries.
#include <json/value.h>
#include <json/writer.h>

#include <cstdint>
#include <string>

namespace relaytest {

inline std::string saveRecord(int64_t index, int stages = 503) {
    Json::Value root;
    root["m_saveIdx"] = Json::Int64(index);
    for (const char* n : {"m_win", "m_draw", "m_lose", "zerotime", "logtime", "itemcnt"})
        root[n] = 0;
    root["itemcnt"] = 5;
    Json::Value& quests = root["questidxlist"] = Json::Value(Json::arrayValue);
    for (int m = 0; m < 4; ++m) {
        Json::Value q;
        q["mode"] = m;
        q["level"] = 0;
        q["value"] = 1;
        quests.append(q);
    }
    root["questidxcnt"] = 4;
    Json::Value& list = root["levelStageDataList"] = Json::Value(Json::arrayValue);
    for (int i = 0; i < stages; ++i) {
        Json::Value e;
        e["mode"] = i < 500 ? 0 : i - 499;
        e["level"] = 0;
        e["stage"] = i < 500 ? i : 0;
        e["star"] = i % 4;
        e["score"] = Json::Int64(i * 1000);
        e["locked"] = 0;
        e["clred"] = 1;
        list.append(e);
    }
    root["levelStageDataListCnt"] = stages;
    return Json::StyledWriter().write(root);
}

} // namespace relaytest
