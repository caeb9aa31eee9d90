/*
 * Keeps a numbered set of square PNG copies in one folder and hands out their paths as card faces.
 * A picture goes through a bounded read, the conversion to a square, a comparison with the copies
 * already kept and a write under the next free number. No count is stored: it is found on disk at
 * each call, so adding and dealing share nothing but the folder path. Adding a folder repeats the
 * same steps over its sorted names.
 */
#include "app/PhotoDeck.h"

#include "engine/render/SquarePicture.h"
#include "engine/render/TextureCache.h"
#include "util/AtomicFile.h"
#include "util/Log.h"
#include "util/kvutils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {
constexpr const char* kFolder = "photos";

bool isRegular(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Reads a picture the player named: never through a link, never a device or pipe, never more
// than the picture limit (a file that grows while read is refused too).
PhotoDeck::Outcome readBounded(const std::string& file, std::string& bytes) {
    // This check by name gives each refusal its own outcome; the type is checked again after the
    // open because the path may name something else by then.
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) return PhotoDeck::Outcome::Unreadable;
    if (S_ISLNK(st.st_mode)) return PhotoDeck::Outcome::Symlink;
    if (!S_ISREG(st.st_mode)) return PhotoDeck::Outcome::NotFile;
    const std::size_t limit = engine::TextureCache::kMaxFileBytes;
    if (static_cast<unsigned long long>(st.st_size) > limit) return PhotoDeck::Outcome::TooLarge;
    // O_NOFOLLOW makes a link fail with ELOOP, and O_NONBLOCK keeps the open from waiting on a
    // pipe that has no writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ELOOP ? PhotoDeck::Outcome::Symlink : PhotoDeck::Outcome::Unreadable;
    // Added stands for no trouble so far: it keeps the loop running and is what remains at end of
    // file.
    PhotoDeck::Outcome outcome = PhotoDeck::Outcome::Added;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) outcome = PhotoDeck::Outcome::NotFile;
    bytes.clear();
    char chunk[65536];
    while (outcome == PhotoDeck::Outcome::Added) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) outcome = PhotoDeck::Outcome::Unreadable;
        if (n <= 0) break;
        // Tested before appending, so bytes never grows past the limit; a file of exactly the
        // limit passes.
        if (bytes.size() + static_cast<std::size_t>(n) > limit)
            outcome = PhotoDeck::Outcome::TooLarge;
        else
            bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return outcome;
}
} // namespace

PhotoDeck::PhotoDeck(const std::string& dataDir) {
    // Without a data folder m_dir stays empty, which count() takes as no photos and add() answers
    // with NotStored.
    if (!dataDir.empty()) m_dir = (std::filesystem::path(dataDir) / kFolder).string();
}

PhotoDeck PhotoDeck::current() {
    return PhotoDeck(kvutils::getWritablePath());
}

std::string PhotoDeck::photoPath(int index) const {
    char name[32];
    std::snprintf(name, sizeof name, "photo_%02d.png", index);
    return (std::filesystem::path(m_dir) / name).string();
}

int PhotoDeck::count() const {
    if (m_dir.empty()) return 0;
    int n = 0;
    // The first gap ends the count: with 00, 01 and 03 on disk it is 2, and the next picture
    // becomes 02.
    while (n < kMaxPhotos && isRegular(photoPath(n)))
        ++n;
    return n;
}

std::string PhotoDeck::face(int kind, bool& repeated) const {
    repeated = false;
    const int n = count();
    if (n == 0 || kind < 1) return {};
    // With 5 photos, kind 7 is a repeat and gets index (7 - 1) % 5 = 1, the photo of kind 2.
    repeated = kind > n;
    return photoPath((kind - 1) % n);
}

PhotoDeck::Outcome PhotoDeck::add(const std::string& file) {
    if (m_dir.empty()) return Outcome::NotStored;
    const int n = count();
    if (n >= kMaxPhotos) return Outcome::Full;
    std::string bytes;
    const Outcome read = readBounded(file, bytes);
    if (read != Outcome::Added) {
        Log::warn("PhotoDeck", "refused %s (%s)", file.c_str(), messageKey(read));
        return read;
    }
    std::string png;
    switch (engine::SquarePicture::make(bytes, file, kSide, kCornerRadius, png)) {
    case engine::SquarePicture::Result::Made:
        break;
    case engine::SquarePicture::Result::TooLarge:
        return Outcome::TooLarge;
    case engine::SquarePicture::Result::NotPicture:
        Log::warn("PhotoDeck", "refused %s: not a picture the game can use", file.c_str());
        return Outcome::NotPicture;
    }
    // The copy is made the same way each time, so a picture given again gives the same bytes.
    for (int i = 0; i < n; ++i) {
        std::string kept;
        // A kept copy that cannot be read counts as different.
        if (readBounded(photoPath(i), kept) == Outcome::Added && kept == png) return Outcome::AlreadyKept;
    }
    std::error_code ec;
    std::filesystem::create_directories(m_dir, ec);
    // The count is also the first free index, so the numbering stays without a gap.
    const std::string name = std::filesystem::path(photoPath(n)).filename().string();
    AtomicFile::removeLeftovers(m_dir, name);
    if (AtomicFile::write(m_dir, name, png.data(), png.size()) == AtomicFile::Result::Failed) {
        Log::warn("PhotoDeck", "cannot keep a copy of %s in %s", file.c_str(), m_dir.c_str());
        return Outcome::NotStored;
    }
    return Outcome::Added;
}

PhotoDeck::Tally PhotoDeck::addFolder(const std::string& dir) {
    Tally tally;
    std::vector<std::string> files;
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec), end;
    if (ec) {
        tally.unreadableFolder = true;
        return tally;
    }
    // The cap counts entries of every type and comes before the sort, so in a larger folder the
    // listing order of the system decides which are seen.
    for (int seen = 0; it != end && seen < kMaxFolderEntries; it.increment(ec), ++seen) {
        if (ec) break;
        files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        const Outcome outcome = add(file);
        if (outcome == Outcome::Added)
            ++tally.added;
        else if (outcome == Outcome::AlreadyKept)
            ++tally.alreadyKept;
        else if (outcome == Outcome::Full) {
            // Set only when a further entry meets a full deck: exactly 28 new pictures into an
            // empty deck leave it false.
            tally.full = true;
            break;
        } else
            ++tally.refused;
    }
    return tally;
}

const char* PhotoDeck::messageKey(Outcome outcome) {
    switch (outcome) {
    case Outcome::Added:
        return "photo_added";
    case Outcome::AlreadyKept:
        return "photo_same";
    case Outcome::Full:
        return "photo_full";
    case Outcome::NotStored:
        return "photo_notkept";
    default:
        return "photo_refused";
    }
}
