/*
 * Starts the velumi binary, either to its end through a shell pipe or in the background through
 * fork and exec, and reads back what a run left in its data folder. runGame puts the arguments
 * together and runProgram returns output and status; a Stored keeps only the folder's path and
 * opens the save or the settings afresh for each question, so it shows the latest run. These reads
 * go through the engine's process-wide singletons, so the writable path stays on the folder used
 * last. Process owns one child by its pid, which turns to -1 once the child has been reaped.
 */
#include "GameRun.h"

#include "app/SaveData.h"
#include "app/SaveFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace e2e {

namespace {
// Makes one shell word of any text. Nothing expands inside single quotes, so only a quote needs
// care: it closes the word, adds an escaped quote and opens the word again, turning it's into
// 'it'\''s'.
std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}
} // namespace

RunResult runProgram(const std::vector<std::string>& args) {
    std::string cmd = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software ";
    // A windowed run brings up the system's video stack, whose libraries leave allocations behind
    // when they are unloaded at exit; their frames name no module, so no suppression can single
    // them out. The sanitizer build checks leaks of our own code in the headless runs.
    if (std::find(args.begin(), args.end(), "--headless") == args.end())
        cmd += "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ";
    cmd += quote(VELUMI_BINARY);
    for (const auto& a : args)
        cmd += " " + quote(a);
    cmd += " 2>&1";
    RunResult result;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    // Read to the end before pclose, which closes this end of the pipe first: unread output would
    // be lost and the program could die of a broken pipe.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    // An ending without an exit code gives -1, the same value as a pipe that did not open. A
    // binary the shell cannot find gives 127.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

RunResult runGame(const testsupport::TempDir& data, const std::vector<std::string>& args,
                  const std::string& script) {
    // The fixed seed makes the deal the same in every run, which the scripts' card positions and
    // pictures rely on.
    std::vector<std::string> all{"--data-dir", data.str(), "--assets", VELUMI_ASSET_DIR, "--seed", "7"};
    all.insert(all.end(), args.begin(), args.end());
    if (!script.empty()) {
        const std::string file = data.file("run.script");
        // The temporary stream closes at the end of this statement, so the whole script is on disk
        // before the program opens it.
        std::ofstream(file) << script;
        all.insert(all.end(), {"--headless", "--script", file});
    }
    return runProgram(all);
}

namespace {
// Reads the stores the way the game does, from the folder given; the engine's singletons are
// reset so that nothing of a previous read remains.
template <class F> auto withFolder(const std::string& dir, F f) {
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(dir);
    engine::SettingsStore::destroyInstance();
    // f has to return a value of its own, not a pointer or reference into the store, because the
    // store is destroyed before the value goes back.
    auto value = f();
    engine::SettingsStore::destroyInstance();
    return value;
}
std::unique_ptr<SaveData> loadSave(const std::string& dir) {
    auto save = std::make_unique<SaveData>();
    // The lambda returns load's result because withFolder needs a value to hand back; it is not
    // looked at here.
    withFolder(dir, [&] { return SaveFile::load(*save); });
    return save;
}
} // namespace

Stored stored(const testsupport::TempDir& data) {
    return Stored{data.str()};
}
bool Stored::locked(int stage) const {
    // Stages count from 0, so locked(1) asks about the player's stage 2.
    return loadSave(dir)->getSingleStageLocked(0, 0, stage) != 0;
}
int Stored::stars(int stage) const {
    return loadSave(dir)->getSingleStageStarPoint(0, 0, stage);
}
bool Stored::cleared(int stage) const {
    return loadSave(dir)->getSingleStageCleared(0, 0, stage) != 0;
}
bool Stored::settingBool(const std::string& key, bool fallback) const {
    return withFolder(dir, [&] { return engine::SettingsStore::getInstance()->getBool(key, fallback); });
}
int Stored::settingInt(const std::string& key, int fallback) const {
    return withFolder(dir, [&] { return engine::SettingsStore::getInstance()->getInt(key, fallback); });
}
std::string Stored::settingText(const std::string& key) const {
    return withFolder(dir, [&] { return engine::SettingsStore::getInstance()->getText(key, ""); });
}

bool seedSettings(const testsupport::TempDir& data,
                  const std::vector<std::pair<std::string, std::string>>& texts) {
    return withFolder(data.str(), [&] {
        auto* settings = engine::SettingsStore::getInstance();
        for (const auto& [key, value] : texts)
            settings->setText(key, value);
        // The flush has to happen inside the lambda, while the store that took the texts still
        // exists.
        return settings->flush() && settings->isPersistent();
    });
}

int Stored::onlineWins() const {
    return loadSave(dir)->getWin();
}
int Stored::onlineLosses() const {
    return loadSave(dir)->getLose();
}

std::string readAll(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    // An empty or unreadable file inserts nothing and sets the fail bit on s; str() still gives
    // the empty text.
    s << in.rdbuf();
    return s.str();
}

std::string toTitle() {
    // The logo is still up after 2.8 seconds, so 3.6 leaves room for the change. The expectation
    // ends the script with status 1 here if the title has not come.
    return "wait 3.6\nexpect-scene TitleScene\n";
}

} // namespace e2e

namespace e2e {

Process::Process(const std::vector<std::string>& argv, const std::string& logFile) {
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int pid = ::fork();
    // In the child, both streams share one descriptor, so the log keeps their order. If exec
    // fails, _exit leaves without running the test's exit handlers, and the parent learns of it
    // only as status 127 from waitUntil; started() is true all the same.
    if (pid == 0) {
        const int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    // A failed fork returns -1, which already means "no child", so the other methods then do
    // nothing.
    m_pid = pid;
}

Process::~Process() {
    stop();
}

int Process::waitUntil(std::chrono::steady_clock::time_point deadline) {
    while (m_pid > 0) {
        int status = 0;
        // WNOHANG returns at once while the child runs. The pid is dropped as soon as the child is
        // reaped, since the system may give that number to another process.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        // Checked after waitpid, so a child that has already ended still yields its status when
        // the deadline has passed.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
            m_status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return m_status;
}

void Process::stop() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    waitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(2));
}

void Process::signal(int sig) {
    // The guard matters: kill with a pid of -1 would signal every process this user may signal.
    if (m_pid > 0) ::kill(m_pid, sig);
}

int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    // The port in addr is still 0, which asks the system to pick a free one; getsockname then
    // reads back which it was.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

bool waitForListener(int port, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        // Each attempt takes a new socket, because one whose connect failed cannot be reliably
        // used again. The listener sees the successful attempt as a connection that closes at
        // once.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return false;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        ::close(fd);
        if (ok) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool waitUntilTrue(const std::function<bool()>& met, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is asked before the clock, so it is tried once even with a timeout of zero.
    while (!met()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::vector<std::string> gameCommand(const testsupport::TempDir& data, const std::vector<std::string>& args) {
    // Made for Process, which hands the entries to execvp without a shell, so nothing is quoted.
    // Unlike runGame it sets no seed.
    std::vector<std::string> all{VELUMI_BINARY, "--data-dir", data.str(), "--assets", VELUMI_ASSET_DIR};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

} // namespace e2e
