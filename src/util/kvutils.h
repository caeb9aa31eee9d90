#pragma once
// Free functions the whole game shares: its own random generator, whole-file I/O in the
// writable directory, and a few text helpers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvutils {

// The deck shuffle must be reproducible from a seed on every device, so the game carries its
// own generator instead of the C library's.
void srand(uint32_t seed);
void srand(); // seeds with the current time in seconds
uint32_t rand();
// The generator's whole state, so a deal can be replayed from the same point.
struct RandState {
    uint32_t high = 0;
    uint32_t low = 0;
};
RandState randState();
void setRandState(RandState state);

// The game's one writable folder, that loadFile/saveFile work in (the engine's FileUtils
// chooses the default and creates it, but keeps no copy). The text is used as a prefix; a missing trailing
// '/' is added. The application points it at the engine's writable directory, tests at a
// temporary folder.
void setWritablePath(const std::string& dir);
const std::string& getWritablePath();

// Back to a fresh process: the generator as before any srand, no writable folder. The engine's
// reset of every process-wide object calls it.
void resetState();

// Files larger than this are refused by loadFile rather than read into memory.
inline constexpr size_t kMaxLoadFileSize = 64u * 1024u * 1024u;

// Reads a whole file by its full path into `out`; false (and `out` empty) when it cannot be
// opened, is empty or is larger than `maxSize`.
bool readFile(const std::string& path, std::vector<unsigned char>& out, size_t maxSize = kMaxLoadFileSize);

// Reads the whole file `fileName` of the writable directory. Returns nothing (and length 0)
// when it cannot be opened, is empty or is larger than kMaxLoadFileSize.
std::unique_ptr<unsigned char[]> loadFile(const std::string& fileName, const char* mode, size_t& outLength);
// Writes the whole file of the writable directory through AtomicFile, so a crash never leaves
// half a file. False when the old file was not replaced, and always without a writable directory.
bool saveFile(const std::string& fileName, const void* data, size_t length);

bool bExistFile(const std::string& path);

bool iequals(const std::string& a, const std::string& b);
// Replaces every occurrence left to right; the search resumes after the inserted text.
void ReplaceString(std::string& text, const std::string& pattern, const std::string& replacement);
// Splits at any of the delimiter characters, skipping empty pieces. Modifies `text` like strtok.
std::vector<std::string> split(char* text, const char* delimiters);
// Lower-cases A-Z in place and returns the length.
size_t xstrlor(char* text);

// Decimal reading as the C library's atoi/atoll: leading white space, an optional sign, then
// digits up to the first other character; no digits reads 0. Out-of-range values saturate.
int32_t parseInt32(const std::string& text);
int64_t parseInt64(const std::string& text);

} // namespace kvutils
