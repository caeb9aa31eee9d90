// Writes a data folder whose player has cleared the campaign up to a given stage, so that a
// harness can walk the real program to a late board (the stage select opens on the next stage).
//   board_save DIR STAGE     stages 1..STAGE-1 cleared with three stars, STAGE open and next
#include "app/AppManager.h"
#include "app/SaveData.h"
#include "app/VarList.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: board_save DIR STAGE\n");
        return 2;
    }
    const int stage = std::atoi(argv[2]);
    if (stage < 1 || stage > SaveData::stageCount(0, 0)) {
        std::fprintf(stderr, "board_save: STAGE must be 1..%d\n", SaveData::stageCount(0, 0));
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    engine::FileUtils::getInstance()->setWritablePath(argv[1]);
    AppManager* core = AppManager::sharedAppManager();
    if (!core || !core->m_saveData) {
        std::fprintf(stderr, "board_save: no game core\n");
        return 1;
    }
    SaveData& save = *core->m_saveData;
    for (int i = 0; i < SaveData::stageCount(0, 0); ++i) {
        const bool cleared = i < stage - 1;
        save.setSingleStageLocked(0, 0, i, i < stage ? 0 : 1);
        save.setSingleStageCleared(0, 0, i, cleared ? 1 : 0);
        save.setSingleStageStarPoint(0, 0, i, cleared ? 3 : 0);
    }
    save.setQuestIndex(0, 0, stage - 1);
    // Not a first start: the program would lock the campaign again.
    AppManager::setPlayCnt(1);
    const bool saved = core->saveSaveData();
    AppManager::purgeSharedAppManager();
    VarList::purgeSharedVarLIst();
    engine::SettingsStore::destroyInstance();
    if (!saved) {
        std::fprintf(stderr, "board_save: could not write the save in %s\n", argv[1]);
        return 1;
    }
    return 0;
}
