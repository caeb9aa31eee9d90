#pragma once
// Finds and reads the game's files: the read-only assets through ordered search paths, and the
// writable directory where saves and settings live.
#include "engine/base/Value.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    // The asset root, the first of: VELUMI_ASSETS; <prefix>/share/velumi for an executable in
    // <prefix>/bin (an installed game); an "assets" folder beside the executable or in a folder
    // above it; the source tree's assets the build was configured with (a build folder anywhere).
    // Always ends in '/'.
    const std::string& getAssetRoot() const { return m_assetRoot; }
    // Used by --assets and by tests; relative search paths follow the new root.
    void setAssetRoot(const std::string& dir);
    // The root found for a program in `executableDir` (all but the VELUMI_ASSETS step above);
    // `sourceAssets` is the source tree's assets folder, empty for none.
    static std::string assetRootBeside(std::string executableDir, const std::string& sourceAssets);

    // Search paths in lookup order. Relative entries are taken below the asset root; "" is the
    // root itself. The list starts as {""}; setSearchPaths replaces it whole.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    // The search paths the game, its demos and its tests use for one language directory of
    // gfx/game ("en", "ja", "kor", ...): the root, the picture tier, that language, English.
    void setGameSearchPaths(const std::string& languageDir = "en");
    static std::vector<std::string> gameSearchPaths(const std::string& languageDir);
    static constexpr const char* kGameDir = "gfx/game/";
    static constexpr const char* kTierDir = "gfx/game/small";
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }

    // The first existing regular file for `filename` along the search paths; an absolute name
    // is taken as it is. Empty text when there is none.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;

    // Whole-file reads through the search paths. False (and `out` empty) when the file is
    // missing, unreadable, or larger than the read limit.
    bool readFile(const std::string& filename, std::string& out) const;
    // The same with a tighter limit of the caller's (never above the read limit).
    bool readFile(const std::string& filename, std::string& out, size_t maxBytes) const;
    std::string getStringFromFile(const std::string& filename) const;

    // Files larger than this are refused rather than read into memory.
    void setMaxReadSize(size_t bytes) { m_maxReadSize = bytes; }
    size_t getMaxReadSize() const { return m_maxReadSize; }
    static constexpr size_t kDefaultMaxReadSize = 64u * 1024u * 1024u;

    // Property lists; empty when the file is missing or does not parse.
    ValueMap getValueMapFromFile(const std::string& filename) const;
    ValueVector getValueVectorFromFile(const std::string& filename) const;

    // The one writable folder (held by kvutils, which the save file also reads):
    // $XDG_DATA_HOME/velumi (default ~/.local/share/velumi) unless set, created on first use.
    // Ends in '/'. Empty text when it cannot be created.
    std::string getWritablePath();
    // Used by --data-dir and by tests; made absolute now, created on next use.
    void setWritablePath(const std::string& dir);

private:
    FileUtils();
    static std::string defaultAssetRoot();
    static bool looksLikeAssets(const std::string& dir);
    static std::string defaultWritablePath();
    std::string resolveSearchPath(const std::string& entry) const;

    std::string m_assetRoot;
    std::vector<std::string> m_searchPaths{""};
    size_t m_maxReadSize = kDefaultMaxReadSize;

    mutable std::mutex m_cacheMutex; // lookups may come from the HTTP worker or host threads
    mutable std::unordered_map<std::string, std::string> m_fullPathCache;
};

} // namespace engine
