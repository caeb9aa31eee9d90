/*
 * Turns file names into full paths and reads the files whole, with size limits, and settles the
 * asset root and the writable folder. A read goes through fullPathForFilename, which tries each
 * search path below the asset root and caches the hits under m_cacheMutex. Changing the root or
 * the search paths clears that cache, because its entries were built from the old ones. The
 * property list getters pass the bytes read on to PlistParser.
 */
#include "engine/platform/FileUtils.h"

#include "engine/platform/PlistParser.h"
#include "util/Log.h"
#include "util/kvutils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

namespace {

std::unique_ptr<FileUtils> s_instance;

std::string withSlash(std::string dir) {
    // Empty text stays empty, so the search path "" resolves to the asset root and not to "/".
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string executableDir() {
    char buf[PATH_MAX];
    // readlink adds no terminator, so one byte is kept free for it.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    buf[n] = '\0';
    return fs::path(buf).parent_path().string();
}

std::string homeDir() {
    const char* home = std::getenv("HOME");
    // A missing or relative HOME is passed over for the home folder in the user database.
    if (home && home[0] == '/') return home;
    if (struct passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return std::string();
}

} // namespace

FileUtils* FileUtils::getInstance() {
    if (!s_instance) s_instance.reset(new FileUtils());
    return s_instance.get();
}

void FileUtils::destroyInstance() {
    s_instance.reset();
}

#ifndef VELUMI_SOURCE_ASSET_DIR
#define VELUMI_SOURCE_ASSET_DIR ""
#endif

FileUtils::FileUtils() : m_assetRoot(defaultAssetRoot()) {}

std::string FileUtils::defaultAssetRoot() {
    if (const char* env = std::getenv("VELUMI_ASSETS"); env && *env) {
        // Made absolute so that a later change of the current directory does not move the root.
        if (isDirectory(env)) return withSlash(fs::absolute(env).lexically_normal().string());
        Log::warn("FileUtils", "VELUMI_ASSETS=%s is not a folder; looking elsewhere", env);
    }
    return assetRootBeside(executableDir(), VELUMI_SOURCE_ASSET_DIR);
}

std::string FileUtils::assetRootBeside(std::string dir, const std::string& sourceAssets) {
    if (!dir.empty()) {
        // For a program in /opt/game/bin this is /opt/game/share/velumi.
        const std::string installed = fs::path(dir).parent_path().string() + "/share/velumi";
        if (looksLikeAssets(installed)) return withSlash(installed);
    }
    // Beside the executable, then up the tree: a build folder inside the source tree finds the
    // committed assets. A few levels are enough for build/tests/engine.
    for (int level = 0; level < 5 && !dir.empty(); ++level) {
        std::string candidate = dir + "/assets";
        if (looksLikeAssets(candidate)) return withSlash(candidate);
        fs::path parent = fs::path(dir).parent_path();
        // The parent of "/" is "/" itself, so the climb ends there. Otherwise it tries the
        // starting folder and four above it: from /src/build/tests/engine, /src/assets is the
        // fourth try.
        if (parent == fs::path(dir)) break;
        dir = parent.string();
    }
    // A build folder outside the source tree: the tree it was configured from.
    if (!sourceAssets.empty() && looksLikeAssets(sourceAssets)) return withSlash(sourceAssets);
    Log::warn("FileUtils", "no assets folder found; using the current directory");
    return withSlash(fs::current_path().string());
}

// The build tree has "assets" folders of its own (CMake's), so the asset folders must be there.
bool FileUtils::looksLikeAssets(const std::string& dir) {
    return isDirectory(dir + "/raw") || isDirectory(dir + "/gfx");
}

std::vector<std::string> FileUtils::gameSearchPaths(const std::string& languageDir) {
    // Only a plain directory name: a language code from the host never leaves gfx/game.
    const bool plain = !languageDir.empty() && languageDir.size() <= 16 &&
                       languageDir.find_first_not_of(
                           "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_-") == std::string::npos;
    // "ja" gives the root, gfx/game/small, gfx/game/ja, gfx/game/en. A code such as "../x" fails
    // the letter test and becomes "en"; "en" itself is simply listed twice.
    return {"", kTierDir, std::string(kGameDir) + (plain ? languageDir : std::string("en")),
            std::string(kGameDir) + "en"};
}

void FileUtils::setGameSearchPaths(const std::string& languageDir) {
    setSearchPaths(gameSearchPaths(languageDir));
}

void FileUtils::setAssetRoot(const std::string& dir) {
    // A missing folder is only reported and still becomes the root, so lookups of relative names
    // then find nothing there.
    if (!isDirectory(dir)) Log::warn("FileUtils", "asset folder %s does not exist", dir.c_str());
    m_assetRoot = withSlash(dir.empty() ? std::string(".") : dir);
    std::lock_guard lock(m_cacheMutex);
    m_fullPathCache.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    m_searchPaths = paths;
    std::lock_guard lock(m_cacheMutex);
    m_fullPathCache.clear();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front)
        m_searchPaths.insert(m_searchPaths.begin(), path);
    else
        m_searchPaths.push_back(path);
    std::lock_guard lock(m_cacheMutex);
    m_fullPathCache.clear();
}

std::string FileUtils::resolveSearchPath(const std::string& entry) const {
    // An absolute entry ignores the asset root. With root /g/assets/, the entry "gfx/game/small"
    // becomes /g/assets/gfx/game/small/.
    if (!entry.empty() && entry.front() == '/') return withSlash(entry);
    return m_assetRoot + withSlash(entry);
}

// Absolute names are checked on disk each time and not cached. For others the lock is held only
// around the cache, not during the disk checks; if two threads find the same name, emplace keeps
// the first entry.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return std::string();
    if (filename.front() == '/') return isRegularFile(filename) ? filename : std::string();
    {
        std::lock_guard lock(m_cacheMutex);
        if (auto it = m_fullPathCache.find(filename); it != m_fullPathCache.end()) return it->second;
    }
    for (const std::string& entry : m_searchPaths) {
        std::string candidate = resolveSearchPath(entry) + filename;
        if (isRegularFile(candidate)) {
            std::lock_guard lock(m_cacheMutex);
            m_fullPathCache.emplace(filename, candidate);
            return candidate;
        }
    }
    // Misses are not cached: a file written later (a download) must be found then.
    return std::string();
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::readFile(const std::string& filename, std::string& out) const {
    return readFile(filename, out, m_maxReadSize);
}

bool FileUtils::readFile(const std::string& filename, std::string& out, size_t maxBytes) const {
    // A caller can tighten the limit but not raise it above m_maxReadSize.
    const size_t limit = std::min(maxBytes, m_maxReadSize);
    out.clear();
    std::string path = fullPathForFilename(filename);
    if (path.empty()) return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Log::warn("FileUtils", "cannot open %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    struct stat st {};
    // Checks the open descriptor rather than the path, so the answer is about the very file that
    // is read below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > limit) {
        Log::warn("FileUtils", "refusing %s (not a file or over %zu bytes)", path.c_str(), limit);
        ::close(fd);
        return false;
    }
    out.reserve(static_cast<size_t>(st.st_size));
    // Read to the end rather than trusting the size: the file may change while we read it.
    char buf[64 * 1024];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the read before any data came; try again.
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        // Tested before appending, so a file that grows while being read cannot push `out` past
        // the limit.
        if (out.size() + static_cast<size_t>(n) > limit) {
            ok = false;
            break;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!ok) {
        Log::warn("FileUtils", "reading %s failed", path.c_str());
        // Drops what was read so far, so a caller does not take part of a file for the whole.
        out.clear();
    }
    return ok;
}

// A failed read and an empty file both give empty text; use readFile where the difference matters.
std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string data;
    readFile(filename, data);
    return data;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    std::string data;
    if (!readFile(filename, data)) return ValueMap();
    ValueMap map = PlistParser::parseMap(data);
    // The parser's result does not tell a failed parse from an empty dictionary, so the warning
    // names both.
    if (map.empty() && !data.empty())
        Log::warn("FileUtils", "%s is not a property list dictionary (or is empty)", filename.c_str());
    return map;
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const {
    std::string data;
    if (!readFile(filename, data)) return ValueVector();
    return PlistParser::parseVector(data);
}

std::string FileUtils::defaultWritablePath() {
    // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // XDG_DATA_HOME=/data gives /data/velumi/.
    if (xdg && xdg[0] == '/') return withSlash(xdg) + "velumi/";
    std::string home = homeDir();
    if (home.empty()) return std::string();
    return withSlash(home) + ".local/share/velumi/";
}

std::string FileUtils::getWritablePath() {
    // The folder itself is kept by kvutils (below the engine), so saves and settings can never
    // point at two different places; this side chooses the default and creates it.
    std::string path = kvutils::getWritablePath();
    if (path.empty()) {
        path = defaultWritablePath();
        if (path.empty()) return path;
        // Hands the default to kvutils, so that its other readers use the same folder.
        kvutils::setWritablePath(path);
    }
    if (!isDirectory(path)) {
        std::error_code ec;
        // The folder holds the player's secret and logs: a new one is for this user alone.
        const fs::path folder = fs::path(path).parent_path();
        // Only the parents are made here, with the usual permissions; the last folder gets its own
        // mkdir for mode 0700. For /a/velumi/, parent_path() just drops the final slash.
        fs::create_directories(folder.parent_path(), ec);
        // EEXIST is no error: another process may have made the folder since the check above. The
        // isDirectory test below decides the outcome.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) ec.assign(errno, std::generic_category());
        if (!isDirectory(path)) {
            Log::warn("FileUtils", "cannot create %s: %s", path.c_str(), ec.message().c_str());
            return std::string();
        }
    }
    return path;
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::error_code ec;
    // Empty text is passed on as it is, since getWritablePath takes an empty path as the sign to
    // choose the default.
    kvutils::setWritablePath(dir.empty() ? std::string() : fs::absolute(dir, ec).lexically_normal().string());
}

} // namespace engine
