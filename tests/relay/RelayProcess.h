#pragma once
// The velumi-relay program started by a test, with its log on a pipe; the port comes from its
// start line. Every wait is bounded; the destructor kills a process still running.
#include <chrono>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace relaytest {

class RelayProcess {
public:
    // `args` are the program's options (the program's path is added).
    // With `openFiles`, the program runs under that limit of open files (soft and hard).
    explicit RelayProcess(std::vector<std::string> args, unsigned openFiles = 0);
    ~RelayProcess();
    RelayProcess(const RelayProcess&) = delete;
    RelayProcess& operator=(const RelayProcess&) = delete;

    uint16_t port() const { return m_port; }
    pid_t pid() const { return m_pid; }
    // From now on the log is read and dropped on a thread of its own, so a busy relay never
    // blocks on a full pipe; log() keeps what came before.
    void discardLog();
    // SIGKILL, and the process reaped.
    void kill();
    // Sends SIGTERM and waits for the exit: the exit status, or -1 on a time-out.
    int terminate(std::chrono::milliseconds limit);
    // The exit status once the process ends within `limit` (128 + the signal when one ended it);
    // -1 when it does not.
    int exitWithin(std::chrono::milliseconds limit);
    // True once the log holds `text`; false when it does not within `limit` (or the log ended).
    bool waitForLog(const std::string& text, std::chrono::milliseconds limit);
    // Its resident memory now, from /proc (0 when it cannot be read).
    long residentKiB() const;
    // What it has logged so far.
    const std::string& log();

private:
    bool readLog(std::chrono::milliseconds wait);

    pid_t m_pid = -1;
    int m_log = -1;
    uint16_t m_port = 0;
    bool m_exited = false;
    std::string m_text;
    std::thread m_drain;
};

} // namespace relaytest
