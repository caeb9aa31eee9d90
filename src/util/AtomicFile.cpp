/*
 * Replaces a file in one step, so that a reader finds either the old content or the new. write()
 * fills a temporary file in the target's own directory, flushes it, renames it over the target and
 * then syncs the directory. The temporary's name carries the writer's process id, which
 * removeLeftovers() reads back to delete files whose writer is gone.
 */
#include "util/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::function<void()>& beforeRenameHook() {
    static std::function<void()> hook;
    return hook;
}

std::string withSlash(const std::string& dir) {
    return dir.back() == '/' ? dir : dir + '/';
}

const char* const kTempMark = ".tmp.";

// "<name>.tmp.<pid>.<sequence><random>": the process id lets a later start tell a leftover of
// a dead writer from a file another live writer is still filling.
std::string temporaryName(const std::string& name) {
    // Atomic, so threads writing at once get different numbers; the salt is drawn once per
    // process.
    static std::atomic<unsigned> sequence{0};
    static const uint64_t salt = [] {
        std::random_device rd;
        return uint64_t(rd()) << 32 | rd();
    }();
    char tail[64];
    std::snprintf(tail, sizeof tail, "%ld.%u%016" PRIx64, static_cast<long>(::getpid()), sequence++, salt);
    return name + kTempMark + tail;
}

bool writeAll(int fd, const unsigned char* bytes, size_t length) {
    for (size_t done = 0; done < length;) {
        const ssize_t n = ::write(fd, bytes + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        // A short write just continues the loop, but a result of 0 counts as failure, as retrying
        // it might never end.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}
} // namespace

bool AtomicFile::syncDirectory(const std::string& dir) {
    if (dir.empty()) return false;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void AtomicFile::setBeforeRenameHook(std::function<void()> hook) {
    beforeRenameHook() = std::move(hook);
}

AtomicFile::Result AtomicFile::write(const std::string& dir, const std::string& name, const void* data,
                                     size_t length) {
    // A slash would let the target lie outside dir, the directory that is synced after the rename.
    if (dir.empty() || name.empty() || name.find('/') != std::string::npos) return Result::Failed;
    const std::string folder = withSlash(dir);
    const std::string path = folder + name;
    std::string tmp;
    int fd = -1;
    // A new file of our own, never one somebody planted: exclusive creation does not follow a
    // link at the final name either, and a clash with a name in use simply takes another.
    for (int attempt = 0; fd < 0 && attempt < 8; ++attempt) {
        tmp = folder + temporaryName(name);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return Result::Failed;
    bool ok = writeAll(fd, static_cast<const unsigned char*>(data), length);
    // The flush must precede the rename, or a crash could leave the name on incomplete data. It
    // stands left of && so that it runs even after a failed write, as does close(), which must
    // free the descriptor.
    ok = ::fdatasync(fd) == 0 && ok; // the data and its length; the rename carries the rest
    ok = ::close(fd) == 0 && ok;
    if (ok && beforeRenameHook()) beforeRenameHook()();
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return Result::Failed;
    }
    // The new content is in place either way; without the directory sync a power loss may still
    // bring the old entry back.
    return syncDirectory(folder) ? Result::Replaced : Result::ReplacedNotDurable;
}

bool AtomicFile::isTemporaryOf(const std::string& candidate, const std::string& name) {
    const std::string prefix = name + kTempMark;
    return candidate.size() > prefix.size() && candidate.compare(0, prefix.size(), prefix) == 0;
}

int AtomicFile::countTemporaries(const std::string& dir, const std::string& name) {
    int n = 0;
    if (DIR* d = ::opendir(withSlash(dir).c_str())) {
        while (const dirent* e = ::readdir(d))
            n += isTemporaryOf(e->d_name, name) ? 1 : 0;
        ::closedir(d);
    }
    return n;
}

int AtomicFile::removeLeftovers(const std::string& dir, const std::string& name) {
    if (dir.empty()) return 0;
    const std::string folder = withSlash(dir);
    DIR* d = ::opendir(folder.c_str());
    if (!d) return 0;
    int removed = 0;
    // For the name "save" this is 4 + 5 = 9, the first digit of the id in "save.tmp.1234.".
    const size_t pidAt = name.size() + std::strlen(kTempMark);
    while (const dirent* e = ::readdir(d)) {
        const std::string entry = e->d_name;
        if (!isTemporaryOf(entry, name)) continue;
        char* end = nullptr;
        const long pid = std::strtol(entry.c_str() + pidAt, &end, 10);
        // kill() takes zero and negative ids as process groups, so only positive ones go on. Files
        // with our own id may belong to a write in progress on another thread.
        if (pid <= 0 || *end != '.' || pid == ::getpid()) continue;
        // Signal 0 only tests for existence. A failure such as EPERM still means a process is
        // there, so only ESRCH permits removal.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue; // its writer still runs
        if (::unlink((folder + entry).c_str()) == 0) ++removed;
    }
    ::closedir(d);
    if (removed > 0) syncDirectory(folder);
    return removed;
}
