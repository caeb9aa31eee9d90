#include "app/SaveFile.h"

#include "app/SaveData.h"
#include "util/Log.h"
#include "util/kvutils.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::function<void()>& beforeRenameHook() {
    static std::function<void()> hook;
    return hook;
}

std::string inWritable(const char* name) {
    return kvutils::getWritablePath() + name;
}

// A rename is only durable once the directory that holds the name is synced too.
bool syncDirectory(const std::string& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void keepAside() {
    const std::string path = inWritable(SaveFile::kFileName);
    const std::string bad = inWritable(SaveFile::kBadFileName);
    if (std::rename(path.c_str(), bad.c_str()) == 0) {
        syncDirectory(kvutils::getWritablePath());
        Log::warn("save", "%s could not be read; kept as %s, starting from a fresh record",
                  SaveFile::kFileName, SaveFile::kBadFileName);
    } else {
        Log::warn("save", "%s could not be read and could not be moved aside", SaveFile::kFileName);
    }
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
    beforeRenameHook() = std::move(hook);
}

bool SaveFile::writeDurably(const std::string& fileName, const std::string& bytes) {
    const std::string dir = kvutils::getWritablePath();
    if (dir.empty()) return false; // never into whatever folder the game was started from
    const std::string path = dir + fileName;
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        done += ok ? static_cast<size_t>(n) : 0;
    }
    ok = ::fdatasync(fd) == 0 && ok; // the data and its length; the rename carries the rest
    ok = ::close(fd) == 0 && ok;
    if (ok && beforeRenameHook()) beforeRenameHook()();
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return syncDirectory(dir);
}

bool SaveFile::save(SaveData& data) {
    // Stops at the top instead of wrapping: a negative index would lose the file at next start.
    const int64_t index = data.getSaveIdx();
    data.setSaveIdx(index < std::numeric_limits<int64_t>::max() ? index + 1 : index);
    std::string bytes = data.toJsonStr();
    mask(bytes);
    if (writeDurably(kFileName, bytes)) return true;
    Log::warn("save", "could not write %s in %s", kFileName, kvutils::getWritablePath().c_str());
    return false;
}

SaveFile::LoadResult SaveFile::load(SaveData& data) {
    struct stat st {};
    if (kvutils::getWritablePath().empty() || ::stat(inWritable(kFileName).c_str(), &st) != 0 ||
        st.st_size == 0)
        return LoadResult::Missing;
    size_t length = 0;
    auto bytes = kvutils::loadFile(kFileName, "rb", length);
    if (!bytes || length == 0) {
        // Present but unreadable (or beyond the read limit): not something to overwrite.
        keepAside();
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
    keepAside();
    return LoadResult::Bad;
}
