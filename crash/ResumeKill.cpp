#include "ResumeKill.h"

#include "app/ResumeGame.h"
#include "util/AtomicFile.h"
#include "util/kvutils.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <random>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr long long kNone = -1; // no record on disk
constexpr int kMode = 2;        // the two-player game the script plays

// The two-player board: 5 columns by 6 rows of cards, in design pixels.
std::string writeScript(const std::string& path, std::mt19937& random) {
    const int xs[] = {72, 216, 360, 504, 648};
    const int ys[] = {83, 240, 395, 550, 707, 862};
    std::ofstream out(path);
    // The two-player button, then the offer's yes (when there is no offer, the tap lands on the
    // play screen's start, which ignores it).
    out << "wait-scene 20 TitleScene\nwait 0.5\ntap 360 512\nwait 0.5\ntap 485 515\nwait-scene 5 "
           "PlayScene\nwait 4\n";
    for (int turn = 0; turn < 400; ++turn) {
        for (int card = 0; card < 2; ++card)
            out << "tap " << xs[random() % 5] << ' ' << ys[random() % 6] << "\nwait 0.3\n";
        out << "wait 1.8\n";
    }
    return path;
}

// Follows the game's debug log: which records may be on disk once it is killed.
struct Expect {
    std::set<long long> allowed{kNone};
    std::string pending;
    std::string seen; // the resume lines, for the report of a wrong round

    void feed(const char* bytes, size_t n) {
        pending.append(bytes, n);
        for (size_t eol; (eol = pending.find('\n')) != std::string::npos; pending.erase(0, eol + 1))
            line(pending.substr(0, eol));
    }
    void line(const std::string& text) {
        long long turn = 0;
        int mode = 0;
        const size_t at = text.find("resume: ");
        if (at == std::string::npos) return;
        seen += text.substr(at) + "\n";
        const char* rest = text.c_str() + at + 8;
        // Only the two-player file is checked; a tap that opened another mode writes its own.
        if (std::sscanf(rest, "writing turn %lld of mode %d", &turn, &mode) == 2) {
            if (mode == kMode) allowed.insert(turn); // the rename may or may not have happened
        } else if (std::sscanf(rest, "wrote turn %lld of mode %d", &turn, &mode) == 2) {
            if (mode == kMode) allowed = {turn};
        } else if (std::sscanf(rest, "removing the game of mode %d", &mode) == 1) {
            if (mode == kMode) allowed.insert(kNone);
        } else if (std::sscanf(rest, "removed the game of mode %d", &mode) == 1) {
            if (mode == kMode) allowed = {kNone};
        }
    }
};

} // namespace

ResumeKillCounts resumeKills(int rounds, const std::string& dir, const std::string& game) {
    ResumeKillCounts c;
    std::mt19937 random(2468);
    kvutils::setWritablePath(dir);
    const std::string name = ResumeGame::fileName(kMode);
    for (int round = 0; round < rounds; ++round) {
        // What the previous round left is what this start finds and continues.
        ResumeGame before;
        const bool had = ResumeGame::load(kMode, before);
        c.offered += had ? 1 : 0;
        const std::string script = writeScript(dir + "/kill-script.txt", random);

        int pipeFds[2];
        if (::pipe(pipeFds) != 0) std::exit(2);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        ::setenv("VELUMI_LOG", "debug", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        std::vector<std::string> args = {game, "--headless", "--data-dir", dir, "--script", script};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), environ) != 0) std::exit(2);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);

        Expect expect;
        if (had) expect.allowed = {before.turns};
        // Read the log until the kill moment, then kill and read what is left in the pipe.
        const auto killAt =
            std::chrono::steady_clock::now() + std::chrono::microseconds(50000 + random() % 700000);
        char buffer[4096];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                killAt - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{pipeFds[0], POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            expect.feed(buffer, static_cast<size_t>(n));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            expect.feed(buffer, static_cast<size_t>(n));
        ::close(pipeFds[0]);

        c.interrupted += AtomicFile::countTemporaries(dir, name);
        ResumeGame after;
        const bool offered = ResumeGame::load(kMode, after); // what the next start would offer
        if (!offered && kvutils::bExistFile(dir + "/" + name + ".bad")) {
            ++c.unreadable;
            ::unlink((dir + "/" + name + ".bad").c_str());
        }
        if (!expect.allowed.count(offered ? after.turns : kNone)) {
            if (c.wrong++ == 0) {
                c.firstWrong = "round " + std::to_string(round) + " found turn " +
                               (offered ? std::to_string(after.turns) : std::string("none")) + "; allowed";
                for (long long t : expect.allowed)
                    c.firstWrong += " " + (t == kNone ? std::string("none") : std::to_string(t));
                c.firstWrong += "; started with " +
                                (had ? std::to_string(before.turns) : std::string("none")) +
                                "; the log said:\n" + expect.seen;
            }
        }
        c.leftover += AtomicFile::countTemporaries(dir, name);
    }
    return c;
}
