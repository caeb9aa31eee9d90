// Times a program's first picture from outside, the same way for any program, so the game and
// a peer can be compared in one run under one X server.
//
//   first_picture [--hold SECONDS] [--idle SECONDS] -- COMMAND [ARG ...]
//
// The clock starts just before exec. Every change of the screen is reported to us (the X damage
// extension on the root window); after each we look at the new top-level windows, and the first
// one whose content has more than a few colours (a picture, not a cleared background) stops the
// clock. Printed: "first_picture_ms N". With --hold, the program is left alone that long and its
// peak memory is printed ("peak_kb N"); with --idle, its CPU over that many more seconds ("idle_cpu
// N", % of one core). Then it is ended. Exit status 1 when no picture came within 20 s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <poll.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

double nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

std::set<Window> topLevels(Display* dpy) {
    std::set<Window> out;
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &kids, &n)) {
        for (unsigned i = 0; i < n; ++i)
            out.insert(kids[i]);
        if (kids) XFree(kids);
    }
    return out;
}

// A window shows a picture once a grid of samples over it finds more than a handful of colours.
bool showsPicture(Display* dpy, Window w) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable || a.width < 64 || a.height < 64)
        return false;
    XImage* img = XGetImage(dpy, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                            AllPlanes, ZPixmap);
    if (!img) return false;
    std::set<unsigned long> colours;
    for (int y = 0; y < a.height && colours.size() <= 8; y += 8)
        for (int x = 0; x < a.width && colours.size() <= 8; x += 8)
            colours.insert(XGetPixel(img, x, y));
    XDestroyImage(img);
    return colours.size() > 8;
}

long statusKb(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0) return std::atol(line.c_str() + prefix.size());
    return -1;
}

// Run time of every thread, in nanoseconds (schedstat is exact, unlike clock ticks).
long long cpuNs(pid_t pid) {
    long long total = 0;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(dir.c_str());
    if (!d) return 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream in(dir + "/" + e->d_name + "/schedstat");
        long long ns = 0;
        if (in >> ns) total += ns;
    }
    closedir(d);
    return total;
}

int ignoreXErrors(Display*, XErrorEvent*) {
    return 0; // a window that went away between the query and the look
}

} // namespace

int main(int argc, char** argv) {
    double holdS = 0, idleS = 0;
    int i = 1;
    for (; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc)
            holdS = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--idle") && i + 1 < argc)
            idleS = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--")) {
            ++i;
            break;
        } else
            break;
    }
    if (i >= argc) {
        std::fprintf(stderr, "usage: first_picture [--hold S] [--idle S] -- COMMAND [ARG ...]\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "first_picture: no X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreXErrors);
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
        std::fprintf(stderr, "first_picture: the X server has no damage extension\n");
        return 2;
    }
    const Window root = DefaultRootWindow(dpy);
    const Damage damage = XDamageCreate(dpy, root, XDamageReportNonEmpty);
    const std::set<Window> before = topLevels(dpy);
    XSync(dpy, False);

    const double start = nowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        execvp(argv[i], argv + i);
        std::_Exit(127);
    }
    if (pid < 0) return 2;

    double first = -1;
    const int fd = ConnectionNumber(dpy);
    while (first < 0 && nowMs() - start < 20000) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type != damageEvent + XDamageNotify) continue;
            XDamageSubtract(dpy, damage, None, None);
            const double at = nowMs();
            for (Window w : topLevels(dpy))
                if (!before.count(w) && showsPicture(dpy, w)) {
                    first = at - start;
                    break;
                }
            if (first >= 0) break;
        }
        if (first >= 0) break;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 50);
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) break; // it ended before showing anything
    }
    XDamageDestroy(dpy, damage);
    XCloseDisplay(dpy);

    int rc = 0;
    if (first < 0) {
        std::fprintf(stderr, "first_picture: no picture from %s\n", argv[i]);
        rc = 1;
    } else {
        std::printf("first_picture_ms %.2f\n", first);
        if (holdS > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(holdS));
            std::printf("peak_kb %ld\n", statusKb(pid, "VmHWM"));
        }
        if (idleS > 0) {
            const long long a = cpuNs(pid);
            const double t0 = nowMs();
            std::this_thread::sleep_for(std::chrono::duration<double>(idleS));
            const long long b = cpuNs(pid);
            std::printf("idle_cpu %.3f\n", static_cast<double>(b - a) / 1e6 / (nowMs() - t0) * 100);
        }
    }
    std::fflush(stdout);
    kill(-pid, SIGTERM);
    for (int k = 0; k < 100; ++k) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return rc;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return rc;
}
