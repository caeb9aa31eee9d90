// Kills writers at random moments and checks what the next start finds:
//   velumi_crashtest save N DIR      a save loop killed N times
//   velumi_crashtest settings N DIR  a settings loop (set two values, flush) killed N times
//   velumi_crashtest two N DIR       two processes saving into one folder, the file sampled N times
//   velumi_crashtest resume N DIR GAME  the game (program GAME) killed N times during play
// Prints unreadable, went-backwards and leftover counts; exits non-zero when any is above zero.
#include "ResumeKill.h"
#include "app/SaveData.h"
#include "app/SaveFile.h"
#include "engine/platform/SettingsStore.h"
#include "util/AtomicFile.h"
#include "util/InstanceLock.h"
#include "util/kvutils.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

struct Counts {
    int unreadable = 0;
    int backwards = 0;
    int leftover = 0;
    int interrupted = 0; // temporary files found right after a kill (expected; cleaned at start)
};

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Reads every whole report the child sent; the last is the newest value it saw made durable.
long long lastReport(int fd, long long previous) {
    long long value = previous;
    long long buffer[256];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        value = buffer[n / static_cast<ssize_t>(sizeof(long long)) - 1];
    }
    return value;
}

void report(int fd, long long value) {
    (void)!::write(fd, &value, sizeof value); // atomic: below PIPE_BUF
}

// Runs `work` in a child, lets it report once, kills it after a random pause and returns the
// newest value it reported.
template <typename Work> long long killDuring(Work work, std::mt19937& random, long long previous) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) std::exit(2);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        work(pipeFds[1]);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    long long first = 0;
    if (::read(pipeFds[0], &first, sizeof first) != sizeof first) first = previous;
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    const long long last = lastReport(pipeFds[0], first);
    ::close(pipeFds[0]);
    return last;
}

void stamp(SaveData& d, int value) {
    // Several members change together, so a file mixing two saves would show.
    d.setWin(value);
    d.setLose(value);
    for (int s = 0; s < 500; s += 25)
        d.setSingleStageScore(0, 0, s, value);
}

bool consistent(const SaveData& d) {
    for (int s = 0; s < 500; s += 25)
        if (d.getSingleStageScore(0, 0, s) != d.getWin()) return false;
    return d.getWin() == d.getLose();
}

Counts saveLoop(int rounds, const std::string& dir) {
    Counts c;
    std::mt19937 random(12345);
    kvutils::setWritablePath(dir);
    long long durable = 0; // the highest save index a writer saw written
    for (int round = 0; round < rounds; ++round) {
        durable = killDuring(
            [&](int out) {
                SaveData d;
                SaveFile::load(d);
                for (int i = static_cast<int>(d.getWin()) + 1;; ++i) {
                    stamp(d, i);
                    if (SaveFile::save(d)) report(out, d.getSaveIdx());
                }
            },
            random, durable);
        c.interrupted += AtomicFile::countTemporaries(dir, SaveFile::kFileName);
        SaveData after;
        const auto result = SaveFile::load(after); // a start: also clears dead writers' leftovers
        if (result != SaveFile::LoadResult::Loaded || !consistent(after)) ++c.unreadable;
        if (after.getSaveIdx() < durable) ++c.backwards;
        c.leftover += AtomicFile::countTemporaries(dir, SaveFile::kFileName);
    }
    return c;
}

Counts settingsLoop(int rounds, const std::string& dir) {
    Counts c;
    std::mt19937 random(54321);
    const std::string db = dir + "/" + engine::SettingsStore::kFileName;
    long long durable = 0;
    for (int round = 0; round < rounds; ++round) {
        durable = killDuring(
            [&](int out) {
                engine::SettingsStore store(db);
                for (int i = store.getInt("a", 0) + 1;; ++i) {
                    store.setInt("a", i);
                    store.setInt("b", i);
                    if (store.flush()) report(out, i);
                }
            },
            random, durable);
        {
            engine::SettingsStore store(db);
            const int a = store.getInt("a", -1), b = store.getInt("b", -2);
            if (!store.isPersistent() || a != b || exists(db + ".corrupt")) ++c.unreadable;
            if (a < durable) ++c.backwards;
            // A start writes something (a launch counter, say): after that commit no journal of
            // the killed writer may remain. A journal it left with a cleared header is inert until
            // then, so it is not counted before.
            store.setInt("starts", round);
            if (!store.flush()) ++c.unreadable;
        }
        c.leftover += exists(db + "-journal") ? 1 : 0;
    }
    return c;
}

// Two writers on one folder (what the instance lock prevents at start) must still never leave a
// file that does not read: each writes its own temporary file and renames only that.
Counts twoProcesses(int samples, const std::string& dir, bool& lockRefusesSecond) {
    Counts c;
    kvutils::setWritablePath(dir);
    {
        SaveData first;
        SaveFile::save(first);
    }
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        if (writers[w] == 0) {
            SaveData d;
            for (int i = 1;; ++i) {
                stamp(d, i * 2 + w);
                SaveFile::save(d);
            }
        }
    }
    for (int i = 0; i < samples; ++i) {
        SaveData d;
        std::string text;
        std::vector<unsigned char> bytes;
        if (!kvutils::readFile(dir + "/" + SaveFile::kFileName, bytes)) {
            ++c.unreadable;
            continue;
        }
        SaveFile::mask(bytes.data(), bytes.size());
        text.assign(bytes.begin(), bytes.end());
        if (d.setData(text) == SaveData::ApplyResult::Invalid || !consistent(d)) ++c.unreadable;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (pid_t w : writers) {
        ::kill(w, SIGKILL);
        ::waitpid(w, nullptr, 0);
    }
    c.interrupted = AtomicFile::countTemporaries(dir, SaveFile::kFileName);
    SaveData after;
    SaveFile::load(after);
    c.leftover = AtomicFile::countTemporaries(dir, SaveFile::kFileName);

    // The game's own start takes the folder's lock: a second start is turned away.
    InstanceLock mine;
    lockRefusesSecond = false;
    if (mine.acquire(dir)) {
        const pid_t second = ::fork();
        if (second == 0) {
            InstanceLock theirs;
            ::_exit(theirs.tryAcquire(dir) == InstanceLock::Result::HeldByAnother ? 0 : 1);
        }
        int status = 0;
        ::waitpid(second, &status, 0);
        lockRefusesSecond = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return c;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || (argc != 4 && std::string(argv[1]) != "resume") || argc > 5) {
        std::fprintf(stderr, "usage: %s save|settings|two N DIR  or  %s resume N DIR GAME\n", argv[0],
                     argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const int n = std::atoi(argv[2]);
    const std::string dir = argv[3];
    if (n <= 0 || dir.empty()) return 2;
    if (mode == "resume") {
        if (argc != 5) return 2;
        const ResumeKillCounts r = resumeKills(n, dir, argv[4]);
        std::printf("%-9s %7d %11d %15d %9d %12d  (%d offered a game)\n", mode.c_str(), n, r.unreadable,
                    r.wrong, r.leftover, r.interrupted, r.offered);
        return r.unreadable + r.wrong + r.leftover > 0 ? 1 : 0;
    }
    Counts c;
    bool lockOk = true;
    if (mode == "save")
        c = saveLoop(n, dir);
    else if (mode == "settings")
        c = settingsLoop(n, dir);
    else if (mode == "two")
        c = twoProcesses(n, dir, lockOk);
    else
        return 2;
    std::printf("%-9s %7d %11d %15d %9d %12d%s\n", mode.c_str(), n, c.unreadable, c.backwards, c.leftover,
                c.interrupted,
                mode == "two" ? (lockOk ? "  (lock: second start refused)" : "  (lock: NOT refused)") : "");
    return c.unreadable + c.backwards + c.leftover > 0 || !lockOk ? 1 : 0;
}
