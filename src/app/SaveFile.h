#pragma once
// The save file "kvgames.sav" in the writable directory: the save document with every byte
// combined with one mask byte, nothing else. It is written whole to a temporary file beside it,
// synced and renamed over the old one (AtomicFile), so a crash leaves either the old or the new
// file. A file that cannot be read back is moved aside as "kvgames.sav.bad" rather than
// overwritten later; earlier ones move on to "kvgames.sav.bad.1" and so on.
#include <cstddef>
#include <functional>
#include <string>

class SaveData;

class SaveFile {
public:
    static constexpr const char* kFileName = "kvgames.sav";
    static constexpr const char* kBadFileName = "kvgames.sav.bad";
    // How many unreadable files are kept: "kvgames.sav.bad" and ".bad.1" up to ".bad.4".
    static constexpr int kKeptBadFiles = 5;
    // A full record is about 80 KB; a file this long is not one.
    static constexpr size_t kMaxFileBytes = 2 * 1024 * 1024;
    // Shared with the download list.
    static constexpr unsigned char kMask = 0xA5;

    static void mask(unsigned char* bytes, size_t length);
    static void mask(std::string& bytes);

    enum class LoadResult {
        Missing,  // no file, or an empty one: the record keeps what it has
        Loaded,   // applied
        NotNewer, // a good document whose save index is not above the record's
        Bad,      // unreadable: nothing applied, the file kept as kvgames.sav.bad
    };

    // Raises the save index, then writes the document. False when the file could not be
    // replaced (the previous one stays as it was); the record keeps its raised index either way.
    static bool save(SaveData& data);
    static LoadResult load(SaveData& data);

    // Writes `bytes` as the whole file `fileName` of the writable directory, durably. True once
    // the new file is in place, even when only the directory sync after the rename failed.
    static bool writeDurably(const std::string& fileName, const std::string& bytes);

    // The game's other own files (a game to resume, the statistics) are read the same way: the
    // temporary files of dead writers are cleared, and a file longer than `maxBytes` is refused.
    enum class ReadResult { Missing, Read, Unreadable };
    static ReadResult readOwnFile(const std::string& fileName, size_t maxBytes, std::string& bytes);
    // Moves an unreadable file aside as "NAME.bad" (older ones to "NAME.bad.1" ...), so it is
    // never overwritten; false when it could not be moved.
    static bool setAside(const std::string& fileName);
    // Removes the file (and makes the removal durable); true when it is gone.
    static bool removeOwnFile(const std::string& fileName);

    // Runs after the new content is on disk and before it replaces the old file; tests use it
    // to crash at the worst moment.
    static void setBeforeRenameHook(std::function<void()> hook);
};
