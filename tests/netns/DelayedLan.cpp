/*
 * Builds a two-host network with a set delay for tests, and measures and cleans it up. The
 * constructor runs the delayed-lan script to create namespaces named after this process; tests
 * then wrap commands with in() or open sockets inside a host, and tearDown or the destructor
 * removes everything. Success of a teardown is judged by the script's exit status and by an
 * independent look for remaining namespaces and process groups. Callers should consult
 * missingPrerequisite first, as building needs privileges and several programs.
 */
#include "DelayedLan.h"

#include "GameRun.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace netns {

namespace {

const std::string kBuilder = std::string(VELUMI_SOURCE_DIR) + "/tests/netns/delayed-lan";

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    // With PATH unset, the usual system directories are searched. Empty entries are skipped below
    // rather than taken as the current directory.
    std::stringstream dirs(path ? path : "/usr/sbin:/usr/bin:/sbin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// The effective capability set of this process, from /proc.
unsigned long long effectiveCapabilities() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("CapEff:", 0) == 0) return std::strtoull(line.c_str() + 7, nullptr, 16);
    return 0;
}

std::string readAll(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// Zombies left to a parent that has not reaped them yet hold nothing, so they do not count.
bool processGroupRuns(int pgid) {
    std::error_code ec;
    // Passing ec makes a directory that cannot be opened an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string stat = readAll(entry.path().string() + "/stat");
        // pid (comm) state ppid pgrp ...; comm may hold spaces, so read after its last ')'.
        const size_t close = stat.rfind(')');
        // Entries that are not processes, and processes that ended since the listing, read as
        // empty text and are skipped here.
        if (close == std::string::npos) continue;
        // For "812 (my prog) S 1 812 812" the rest is " S 1 812 812", which gives state S, parent
        // 1 and group 812.
        std::istringstream fields(stat.substr(close + 1));
        char state = 0;
        int ppid = 0, group = 0;
        if (fields >> state >> ppid >> group && group == pgid && state != 'Z') return true;
    }
    return false;
}

namespace {

// Gives 0 for a missing file, unreadable text or a pid of 1 or less. Callers treat 0 as no
// process.
int pidIn(const std::string& file) {
    std::ifstream in(file);
    int pid = 0;
    return in >> pid && pid > 1 ? pid : 0;
}

} // namespace

std::string missingPrerequisite() {
    constexpr int kNetAdmin = 12, kSysAdmin = 21; // namespaces are mounted under /run/netns
    const auto caps = effectiveCapabilities();
    // The shift binds tighter than the &, so each test reads one bit. A mask of 0x201000 has
    // exactly bits 12 and 21 set and passes both.
    if (!(caps >> kNetAdmin & 1) || !(caps >> kSysAdmin & 1))
        return "needs root (network and mount administration) to build network namespaces";
    if (::access("/dev/net/tun", R_OK | W_OK) != 0) return "no /dev/net/tun for the delay's tap devices";
    for (const char* program : {"ip", "vde_switch", "wirefilter", "redis-server", "redis-cli", "setsid"})
        if (!onPath(program)) return std::string(program) + " is missing (scripts/setup installs it)";
    return {};
}

// The pid in the prefix keeps test processes running at the same time from using each other's
// namespaces.
DelayedLan::DelayedLan(std::string workDir, int delayMs)
    : m_dir(std::move(workDir)), m_prefix("vlmn" + std::to_string(::getpid())) {
    std::string output;
    // Runs killed before they could tear down leave their namespaces; one of an earlier run
    // that had this pid would be in the way.
    runBuilder({"sweep"}, output);
    runBuilder({"down", m_prefix, m_dir}, output);
    // Set before the result is known, because a build that fails halfway may leave pieces that
    // tearDown still has to remove.
    m_built = true;
    m_ok = runBuilder({"up", m_prefix, m_dir, std::to_string(delayMs)}, m_error);
    if (m_ok) {
        // These pids double as process group ids when leftovers() searches for survivors.
        m_pids = {pidIn(m_dir + "/switch.pid"), pidIn(m_dir + "/wirefilter.pid")};
        m_error.clear();
    }
}

DelayedLan::~DelayedLan() {
    tearDown();
}

bool DelayedLan::tearDown() {
    // Nothing built, or already torn down, counts as success. This lets a test call tearDown
    // itself and the destructor run again without effect.
    if (!m_built) return true;
    std::string output;
    const bool down = runBuilder({"down", m_prefix, m_dir}, output);
    m_built = false;
    return down && leftovers().empty();
}

bool DelayedLan::runBuilder(const std::vector<std::string>& args, std::string& output) const {
    std::vector<std::string> argv{kBuilder};
    argv.insert(argv.end(), args.begin(), args.end());
    // The first argument names the log, as in delayed-lan-up.log, so args must not be empty.
    const std::string log = m_dir + "/delayed-lan-" + args[0] + ".log";
    int status = -1;
    {
        // The inner scope ends the Process object before the log is read. If the builder never
        // starts, status stays -1 and the run counts as failed.
        e2e::Process builder(argv, log);
        if (builder.started())
            status = builder.waitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(30));
    }
    output = readAll(log);
    return status == 0;
}

std::string DelayedLan::nameSpace(Host host) const {
    return m_prefix + (host == Host::A ? "-a" : "-b");
}

std::vector<std::string> DelayedLan::in(Host host, std::vector<std::string> argv) const {
    // For host A and pid 4242, a command "redis-cli ping" becomes "ip netns exec vlmn4242-a
    // redis-cli ping".
    argv.insert(argv.begin(), {"ip", "netns", "exec", nameSpace(host)});
    return argv;
}

int DelayedLan::tcpSocketIn(Host host) const {
    // Entering a namespace changes only the calling thread, so a thread of its own makes the
    // socket there; the socket stays in that namespace wherever it is used.
    int fd = -1;
    // The lambda writes fd by reference, so the join has to come before the return. The caller
    // owns the descriptor and must close it; -1 means the namespace or the socket could not be
    // opened.
    std::thread([&] {
        const int ns = ::open(("/run/netns/" + nameSpace(host)).c_str(), O_RDONLY | O_CLOEXEC);
        if (ns < 0) return;
        // CLONE_NEWNET makes setns refuse a descriptor that is not a network namespace.
        if (::setns(ns, CLONE_NEWNET) == 0) fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::close(ns);
    }).join();
    return fd;
}

double DelayedLan::connectMs(Host from, const std::string& address, int port) const {
    const int fd = tcpSocketIn(from);
    if (fd < 0) return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    // Accepts numeric IPv4 addresses only; a host name fails here without any lookup.
    if (::inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    const auto start = std::chrono::steady_clock::now();
    double ms = -1;
    // On a non-blocking socket EINPROGRESS is the normal reply, meaning that the handshake is
    // still under way.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 || errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t len = sizeof error;
        // A socket also becomes writable when its connection fails, so SO_ERROR has to be read
        // before the time counts. After two seconds without an outcome the result stays -1.
        if (::poll(&p, 1, 2000) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 &&
            error == 0)
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    ::close(fd);
    return ms;
}

bool DelayedLan::waitForListener(Host from, const std::string& address, int port,
                                 std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The deadline is checked only between attempts, so one that is already running can overshoot
    // it by about two seconds. A zero timeout makes no attempt at all.
    while (std::chrono::steady_clock::now() < deadline) {
        if (connectMs(from, address, port) >= 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::vector<std::string> DelayedLan::leftovers() const {
    std::vector<std::string> left;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/run/netns", ec)) {
        const std::string name = entry.path().filename().string();
        // The dash ends the pid, so prefix vlmn12 does not claim vlmn123-a, which belongs to
        // another process.
        if (name.rfind(m_prefix + "-", 0) == 0) left.push_back("namespace " + name);
    }
    for (const int pid : m_pids)
        if (pid > 0 && processGroupRuns(pid)) left.push_back("process group " + std::to_string(pid));
    return left;
}

} // namespace netns
