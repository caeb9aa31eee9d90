// The save record's file and the list of downloaded pictures, both in the writable directory.
#include "app/AppManager.h"

#include "app/SaveData.h"
#include "app/SaveFile.h"
#include "engine/platform/FileUtils.h"
#include "rules/StageSolver.h"
#include "util/Log.h"
#include "util/kvutils.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {
// Only a bare file name of the writable directory may be recorded or deleted: the list is a file
// anyone with access to the directory can change.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find(',') == std::string::npos && name.find('\0') == std::string::npos;
}
} // namespace

void AppManager::loadSaveData() {
    SaveFile::load(*m_saveData);
}

bool AppManager::saveSaveData() {
    return SaveFile::save(*m_saveData);
}

std::string AppManager::readStageFile() {
    std::string bytes;
    if (!engine::FileUtils::getInstance()->readFile(StageSolver::kStageFile, bytes) || bytes.empty()) {
        Log::warn("stages", "%s not found; stage games get the smallest board", StageSolver::kStageFile);
        return std::string();
    }
    return bytes;
}

void AppManager::addDownImgFiles(const std::string& fileName) {
    if (!isPlainFileName(fileName)) {
        Log::warn("downloads", "not recording \"%s\": not a plain file name", fileName.c_str());
        return;
    }
    const std::string dir = kvutils::getWritablePath();
    if (dir.empty())
        return; // no writable directory: never a list in whatever folder the game was started from
    std::string entry = fileName + ",";
    SaveFile::mask(entry);
    const std::string path = dir + kDownListFile;
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return;
    std::fwrite(entry.data(), 1, entry.size(), f);
    std::fclose(f);
}

void AppManager::checkDownImgFiles() {
    const std::string dir = kvutils::getWritablePath();
    // Without a writable directory the names would be taken in the current folder.
    if (dir.empty() || !kvutils::bExistFile(dir + kDownListFile)) return;
    size_t length = 0;
    auto bytes = kvutils::loadFile(kDownListFile, "rb", length);
    if (!bytes || length == 0) return; // an empty list stays where it is
    SaveFile::mask(bytes.get(), length);
    std::string text(reinterpret_cast<const char*>(bytes.get()), length);
    // A zero byte cannot be part of a name; treat it as a separator so no entry hides behind it.
    std::replace(text.begin(), text.end(), '\0', ',');
    for (const std::string& name : kvutils::split(text.data(), ",")) {
        if (!isPlainFileName(name)) {
            Log::warn("downloads", "refusing to delete \"%s\": not a plain file name", name.c_str());
            continue;
        }
        ::unlink((dir + name).c_str()); // files only, never a directory; one already gone is fine
    }
    std::remove((dir + kDownListFile).c_str());
}
