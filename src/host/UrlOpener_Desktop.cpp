// The desktop opens addresses with its opener program (xdg-open).
#include "host/UrlOpener.h"
#include "util/Log.h"

#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

bool UrlOpener::open(const std::string& url) const {
    if (!isOpenable(url)) {
        Log::warn("host", "refused to open an address that is not a plain web address");
        return false;
    }
    // argv takes pointers to writable chars, so both strings are copied; the copies only need to
    // last until the spawn call returns.
    std::string program = m_program;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::warn("host", "could not start %s (error %d)", program.c_str(), rc);
        return false;
    }
    // Waiting for the child keeps it from staying a zombie. The pid is captured by value because
    // open returns while this thread may still be waiting.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}
