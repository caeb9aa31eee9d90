#pragma once
// The one way the game replaces a whole file: the bytes go to a new temporary file beside it
// (created exclusively under a unique name, never through a link), are synced, and the
// temporary file is renamed over the old one; then the directory is synced so the rename itself
// survives a power cut. A crash at any moment leaves the old content or the new, never a mix.
#include <cstddef>
#include <functional>
#include <string>

class AtomicFile {
public:
    enum class Result {
        Failed,             // nothing replaced: the old file (if any) is untouched
        Replaced,           // the new content is in place and durable
        ReplacedNotDurable, // the new content is in place, but the directory could not be synced
    };

    // Writes `length` bytes as the whole file `name` inside `dir` (a folder path, with or
    // without the trailing '/'). An empty `dir` is refused: never the current folder.
    static Result write(const std::string& dir, const std::string& name, const void* data, size_t length);

    // Removes temporary files of `name` left in `dir` by writers that no longer run (a crash
    // between creating and renaming). Returns how many were removed.
    static int removeLeftovers(const std::string& dir, const std::string& name);
    // True for a temporary file name write() would use for `name`.
    static bool isTemporaryOf(const std::string& candidate, const std::string& name);
    // Temporary files of `name` in `dir`, whoever left them (the kill tests count them).
    static int countTemporaries(const std::string& dir, const std::string& name);

    // Makes renames and removals inside `dir` durable.
    static bool syncDirectory(const std::string& dir);

    // Runs after the new content is on disk and before it replaces the old file; tests use it
    // to crash at the worst moment.
    static void setBeforeRenameHook(std::function<void()> hook);
};
