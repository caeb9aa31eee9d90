// The save record's file and the list of downloaded pictures, both in the writable directory.
#include "app/AppManager.h"

#include "app/GameStats.h"
#include "app/ResumeGame.h"
#include "app/SaveData.h"
#include "app/SaveFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "host/AnalyticsLog.h"
#include "rules/StageSolver.h"
#include "util/AtomicFile.h"
#include "util/InstanceLock.h"
#include "util/Log.h"
#include "util/kvutils.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Only a bare file name of the writable directory may be recorded or deleted: the list is a file
// anyone with access to the directory can change.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find(',') == std::string::npos && name.find('\0') == std::string::npos;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The game's own files share the writable directory with the downloads: the save and the
// settings with their temporary, journal and set-aside files, the list itself, the lock and the
// logs (with their older copies). None of them is ever a download, whatever the list says.
bool isGameOwnFile(const std::string& name) {
    static const char* const kOwnPrefixes[] = {
        SaveFile::kFileName,       engine::SettingsStore::kFileName,
        AppManager::kDownListFile, AnalyticsLog::kFileName,
        InstanceLock::kFileName,   AppManager::kLogFile,
        ResumeGame::kFilePrefix,   GameStats::kFileName,
    };
    for (const char* prefix : kOwnPrefixes)
        if (startsWith(name, prefix)) return true;
    const std::string logSuffix = ".log";
    return name.size() >= logSuffix.size() &&
           name.compare(name.size() - logSuffix.size(), logSuffix.size(), logSuffix) == 0;
}

bool writeAll(int fd, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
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
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->readFile(StageSolver::kStageFile, bytes, StageSolver::kMaxStageFileBytes) || bytes.empty()) {
        // Say which: a missing file and one that is there but refused need different fixes.
        if (files->fullPathForFilename(StageSolver::kStageFile).empty())
            // The game's own words for it, which the stage tools and its players look for.
            Log::warn("stages", "stage_all.dat FILE NOT FOUND !!! ");
        else
            Log::warn("stages",
                      "%s is empty, unreadable or larger than %zu bytes; stage games get the smallest board",
                      StageSolver::kStageFile, StageSolver::kMaxStageFileBytes);
        return std::string();
    }
    return bytes;
}

void AppManager::addDownImgFiles(const std::string& fileName) {
    if (!isPlainFileName(fileName) || isGameOwnFile(fileName)) {
        Log::warn("downloads", "not recording \"%s\": not a downloaded file's name", fileName.c_str());
        return;
    }
    const std::string dir = kvutils::getWritablePath();
    if (dir.empty())
        return; // no writable directory: never a list in whatever folder the game was started from
    std::string entry = fileName + ",";
    SaveFile::mask(entry);
    const std::string path = dir + kDownListFile;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::warn("downloads", "cannot open %s: %s; \"%s\" stays on disk", path.c_str(), std::strerror(errno),
                  fileName.c_str());
        return;
    }
    struct stat st {};
    const bool sized = ::fstat(fd, &st) == 0;
    bool ok = writeAll(fd, entry);
    // Half an entry would glue itself to the next name: cut the list back to what it was.
    if (!ok && sized && ::ftruncate(fd, st.st_size) != 0)
        Log::warn("downloads", "%s may end in a partial entry", path.c_str());
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        Log::warn("downloads", "could not record \"%s\" in %s; it stays on disk", fileName.c_str(),
                  path.c_str());
}

void AppManager::checkDownImgFiles() {
    const std::string dir = kvutils::getWritablePath();
    // Without a writable directory the names would be taken in the current folder.
    if (dir.empty()) return;
    AtomicFile::removeLeftovers(dir, kDownListFile); // a rewrite of the list cut short by a crash
    if (!kvutils::bExistFile(dir + kDownListFile)) return;
    size_t length = 0;
    auto bytes = kvutils::loadFile(kDownListFile, "rb", length);
    if (!bytes || length == 0) return; // an empty (or unreadable) list stays where it is
    SaveFile::mask(bytes.get(), length);
    std::string text(reinterpret_cast<const char*>(bytes.get()), length);
    // A zero byte cannot be part of a name; treat it as a separator so no entry hides behind it.
    std::replace(text.begin(), text.end(), '\0', ',');
    std::string remaining; // names whose files are still there after a failed delete
    for (const std::string& name : kvutils::split(text.data(), ",")) {
        if (!isPlainFileName(name) || isGameOwnFile(name)) {
            Log::warn("downloads", "refusing to delete \"%s\": not a downloaded file", name.c_str());
            continue;
        }
        // Files only, never a directory; one already gone is fine. A name no retry could delete
        // is dropped too; only a file that is there and may go later stays listed.
        if (::unlink((dir + name).c_str()) == 0 || errno == ENOENT || errno == EISDIR || errno == ENOTDIR ||
            errno == ENAMETOOLONG || errno == ELOOP || errno == EINVAL)
            continue;
        Log::warn("downloads", "cannot delete %s%s: %s; kept in the list", dir.c_str(), name.c_str(),
                  std::strerror(errno));
        remaining += name + ",";
    }
    if (remaining.empty()) {
        if (::unlink((dir + kDownListFile).c_str()) != 0 && errno != ENOENT)
            Log::warn("downloads", "cannot remove %s%s: %s", dir.c_str(), kDownListFile,
                      std::strerror(errno));
        return;
    }
    // Keep what is left for the next run instead of forgetting files still on disk.
    SaveFile::mask(remaining);
    if (!kvutils::saveFile(kDownListFile, remaining.data(), remaining.size()))
        Log::warn("downloads", "could not rewrite %s%s", dir.c_str(), kDownListFile);
}
