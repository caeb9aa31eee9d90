#include "app/SaveFile.h"

#include "app/SaveData.h"
#include "engine/platform/StorageSync.h"
#include "util/AtomicFile.h"
#include "util/Log.h"
#include "util/kvutils.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string inWritable(const std::string& name) {
    return kvutils::getWritablePath() + name;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// "NAME.bad" is the newest unreadable file, "NAME.bad.1" the one before, and so on: a second
// bad file never overwrites the first, and only the oldest beyond the few kept goes.
bool keepAside(const std::string& fileName) {
    const std::string bad = fileName + ".bad";
    auto slot = [&bad](int n) { return inWritable(n == 0 ? bad : bad + "." + std::to_string(n)); };
    ::unlink(slot(SaveFile::kKeptBadFiles - 1).c_str());
    for (int n = SaveFile::kKeptBadFiles - 2; n >= 0; --n)
        if (exists(slot(n)) && std::rename(slot(n).c_str(), slot(n + 1).c_str()) != 0) break;
    const std::string path = inWritable(fileName);
    if (!exists(slot(0)) && std::rename(path.c_str(), slot(0).c_str()) == 0) {
        AtomicFile::syncDirectory(kvutils::getWritablePath());
        Log::warn("save", "%s could not be read; kept as %s", fileName.c_str(), bad.c_str());
        return true;
    }
    Log::warn("save", "%s could not be read and could not be moved aside", fileName.c_str());
    return false;
}
} // namespace

void SaveFile::mask(unsigned char* bytes, size_t length) {
    for (size_t i = 0; i < length; ++i)
        bytes[i] ^= kMask;
}

void SaveFile::mask(std::string& bytes) {
    mask(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
}

void SaveFile::setBeforeRenameHook(std::function<void()> hook) {
    AtomicFile::setBeforeRenameHook(std::move(hook));
}

bool SaveFile::writeDurably(const std::string& fileName, const std::string& bytes) {
    const std::string dir = kvutils::getWritablePath();
    switch (AtomicFile::write(dir, fileName, bytes.data(), bytes.size())) {
    case AtomicFile::Result::Replaced:
        return true;
    case AtomicFile::Result::ReplacedNotDurable:
        // The new file is in place and reads back; only a power cut now could undo the rename.
        Log::warn("save", "%s written, but %s could not be synced", fileName.c_str(), dir.c_str());
        return true;
    case AtomicFile::Result::Failed:
        break;
    }
    return false;
}

bool SaveFile::save(SaveData& data) {
    // Stops at the top instead of wrapping: a negative index would lose the file at next start.
    const int64_t index = data.getSaveIdx();
    data.setSaveIdx(index < std::numeric_limits<int64_t>::max() ? index + 1 : index);
    std::string bytes = data.toJsonStr();
    mask(bytes);
    if (writeDurably(kFileName, bytes)) {
        engine::StorageSync::written();
        return true;
    }
    Log::warn("save", "could not write %s in \"%s\"; the previous save is kept", kFileName,
              kvutils::getWritablePath().c_str());
    return false;
}

SaveFile::LoadResult SaveFile::load(SaveData& data) {
    if (kvutils::getWritablePath().empty()) return LoadResult::Missing;
    AtomicFile::removeLeftovers(kvutils::getWritablePath(), kFileName);
    struct stat st {};
    if (::stat(inWritable(kFileName).c_str(), &st) != 0 || st.st_size == 0) return LoadResult::Missing;
    size_t length = 0;
    auto bytes = static_cast<size_t>(st.st_size) <= kMaxFileBytes ? kvutils::loadFile(kFileName, "rb", length)
                                                                  : nullptr;
    if (!bytes || length == 0) {
        // Present but unreadable (or far bigger than any record): not something to overwrite.
        keepAside(kFileName);
        return LoadResult::Bad;
    }
    mask(bytes.get(), length);
    // The document is text: anything after a zero byte is not part of it.
    const size_t textLength = ::strnlen(reinterpret_cast<const char*>(bytes.get()), length);
    const std::string text(reinterpret_cast<const char*>(bytes.get()), textLength);
    switch (data.setData(text)) {
    case SaveData::ApplyResult::Applied:
        return LoadResult::Loaded;
    case SaveData::ApplyResult::NotNewer:
        return LoadResult::NotNewer;
    case SaveData::ApplyResult::Invalid:
        break;
    }
    keepAside(kFileName);
    return LoadResult::Bad;
}

bool SaveFile::setAside(const std::string& fileName) {
    if (kvutils::getWritablePath().empty()) return false;
    return keepAside(fileName);
}

bool SaveFile::removeOwnFile(const std::string& fileName) {
    const std::string dir = kvutils::getWritablePath();
    if (dir.empty()) return false;
    if (::unlink(inWritable(fileName).c_str()) != 0) return !exists(inWritable(fileName));
    AtomicFile::syncDirectory(dir);
    return true;
}

SaveFile::ReadResult SaveFile::readOwnFile(const std::string& fileName, size_t maxBytes, std::string& bytes) {
    bytes.clear();
    const std::string dir = kvutils::getWritablePath();
    if (dir.empty()) return ReadResult::Missing;
    AtomicFile::removeLeftovers(dir, fileName);
    struct stat st {};
    if (::lstat(inWritable(fileName).c_str(), &st) != 0) return ReadResult::Missing;
    // Only a plain file of a sane size is read: never a link, a device or something huge.
    if (!S_ISREG(st.st_mode) || st.st_size <= 0 || static_cast<size_t>(st.st_size) > maxBytes)
        return ReadResult::Unreadable;
    size_t length = 0;
    auto data = kvutils::loadFile(fileName, "rb", length);
    if (!data || length == 0 || length > maxBytes) return ReadResult::Unreadable;
    bytes.assign(reinterpret_cast<const char*>(data.get()), length);
    return ReadResult::Read;
}
