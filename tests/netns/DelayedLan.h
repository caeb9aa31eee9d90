#pragma once
// Two hosts, "a" and "b", on a private LAN of network namespaces built for one test, with a
// delay on b's link in each direction (tests/netns/delayed-lan builds and removes it). Programs
// run inside a host's namespace; sockets can be opened there from the test itself.
#include <chrono>
#include <string>
#include <vector>

namespace netns {

// Why this machine cannot build the namespaces (not root, no network administration right,
// a program missing); empty when it can.
std::string missingPrerequisite();

// True while a process of the group runs (zombies not counted).
bool processGroupRuns(int pgid);

class DelayedLan {
public:
    enum class Host { A, B };

    // Builds the namespaces, names starting with a prefix of this process's own; the switch's
    // socket, pid files and logs go to `workDir`.
    DelayedLan(std::string workDir, int delayMs);
    // Removes everything built, also after a failed build.
    ~DelayedLan();
    DelayedLan(const DelayedLan&) = delete;
    DelayedLan& operator=(const DelayedLan&) = delete;

    bool ok() const { return m_ok; }
    // The builder's output when it failed.
    const std::string& error() const { return m_error; }
    // Removes it now; the destructor then has nothing left to do. False when something stayed.
    bool tearDown();

    std::string nameSpace(Host host) const;
    static const char* address(Host host) { return host == Host::A ? "10.77.0.1" : "10.77.0.2"; }
    // `argv` as a command that runs it inside the host's namespace, in the same process.
    std::vector<std::string> in(Host host, std::vector<std::string> argv) const;

    // A TCP socket that belongs to the host's namespace; -1 when it cannot be made.
    int tcpSocketIn(Host host) const;
    // Milliseconds a TCP connect from `from` to address:port takes (one round trip); negative
    // when it does not connect within two seconds.
    double connectMs(Host from, const std::string& address, int port) const;
    // True once something in `from`'s view accepts on address:port within `timeout`.
    bool waitForListener(Host from, const std::string& address, int port,
                         std::chrono::milliseconds timeout) const;

    // What is left on the machine of what was built: namespaces under this prefix, the switch
    // and wire filter processes. Empty after a tear-down.
    std::vector<std::string> leftovers() const;
    // The process groups of the switch and the wire filter while they run.
    const std::vector<int>& processGroups() const { return m_pids; }

private:
    bool runBuilder(const std::vector<std::string>& args, std::string& output) const;

    std::string m_dir;
    std::string m_prefix;
    bool m_ok = false;
    bool m_built = false;
    std::string m_error;
    std::vector<int> m_pids; // the process groups of the switch and of the wire filter
};

} // namespace netns
