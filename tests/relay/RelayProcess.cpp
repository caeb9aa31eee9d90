/*
 * Runs the relay executable as a child process, with its standard output and error on one pipe,
 * and learns its port from that log. Reading the pipe adds to m_text, which the log searches use,
 * so output is gathered only while some method reads. m_exited records that the process has been
 * reaped, after which its pid is no longer signalled.
 */
#include "RelayProcess.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace relaytest {

using namespace std::chrono_literals;

RelayProcess::RelayProcess(std::vector<std::string> args, unsigned openFiles) {
    int fds[2];
    // Close-on-exec keeps both ends out of other children; the copies made by dup2 for 1 and 2 do
    // not inherit the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its log, and what it prints (the help), on one pipe.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    args.insert(args.begin(), VELUMI_RELAY_EXE);
    // prlimit execs the relay in its own process, so the pid stays the relay's.
    if (openFiles)
        args.insert(
            args.begin(),
            {"prlimit", "--nofile=" + std::to_string(openFiles) + ":" + std::to_string(openFiles), "--"});
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // With the parent's write end closed, reading reports the end once the relay is gone. After a
    // failed spawn that happens at once, and the port stays 0.
    m_log = fds[0];
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (m_port == 0 && std::chrono::steady_clock::now() < deadline && readLog(100ms)) {
        const size_t at = m_text.find(" port=");
        // " port=" is six characters long, and stoi stops at the first character after the digits.
        if (at != std::string::npos) m_port = static_cast<uint16_t>(std::stoi(m_text.substr(at + 6)));
    }
}

RelayProcess::~RelayProcess() {
    if (m_pid > 0 && !m_exited) kill();
    if (m_drain.joinable()) m_drain.join(); // the pipe ends with the process
    if (m_log >= 0) ::close(m_log);
}

// For a relay that logs more than a test reads: a full pipe would block it. From here on log()
// returns only what was gathered before.
void RelayProcess::discardLog() {
    if (m_log < 0 || m_drain.joinable()) return;
    m_drain = std::thread([fd = m_log] {
        char buf[4096];
        while (::read(fd, buf, sizeof buf) > 0) {
        }
    });
}

void RelayProcess::kill() {
    if (m_pid <= 0 || m_exited) return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_exited = true;
}

int RelayProcess::terminate(std::chrono::milliseconds limit) {
    if (m_pid <= 0 || m_exited) return -1;
    ::kill(m_pid, SIGTERM);
    return exitWithin(limit);
}

// Gives the exit code, or 128 plus the signal number, so 137 for SIGKILL (9). The result comes
// once: after the process is reaped, as on a timeout, it is -1.
int RelayProcess::exitWithin(std::chrono::milliseconds limit) {
    if (m_pid <= 0 || m_exited) return -1;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_exited = true;
            while (readLog(50ms)) {
            }
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        // Keeps the pipe from filling while the relay shuts down.
        readLog(20ms);
    }
    return -1;
}

// Text logged before the call counts too.
bool RelayProcess::waitForLog(const std::string& text, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (m_text.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !readLog(std::min(left, 50ms)))
            return m_text.find(text) != std::string::npos;
    }
    return true;
}

const std::string& RelayProcess::log() {
    while (m_log >= 0 && readLog(0ms)) {
    }
    return m_text;
}

// True means reading again may bring more. With a wait of 0 and nothing pending it is false, which
// ends the loop in log().
bool RelayProcess::readLog(std::chrono::milliseconds wait) {
    if (m_drain.joinable()) return false;
    pollfd p{m_log, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return wait.count() > 0 && m_pid > 0 && !m_exited;
    char buf[4096];
    const ssize_t n = ::read(m_log, buf, sizeof buf);
    if (n <= 0) return false;
    m_text.append(buf, static_cast<size_t>(n));
    return true;
}

// A line "VmRSS: 5120 kB" gives 5120; without such a line the result is 0.
long RelayProcess::residentKiB() const {
    std::ifstream in("/proc/" + std::to_string(m_pid) + "/status");
    std::string key;
    long value = 0;
    while (in >> key) {
        if (key == "VmRSS:") {
            in >> value;
            return value;
        }
        in.ignore(1 << 20, '\n');
    }
    return 0;
}

} // namespace relaytest
