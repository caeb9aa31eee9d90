#include "util/kvutils.h"

#include "util/AtomicFile.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace kvutils {

namespace {
// Before any srand the state is that of srand(0): an all-zero state would only ever give 0.
constexpr uint32_t kSeedMix = 0x49616E42u;
uint32_t randHigh = 0;
uint32_t randLow = kSeedMix;
std::string writablePath;

std::string fullPath(const std::string& fileName) {
    return writablePath + fileName;
}
} // namespace

void srand(uint32_t seed) {
    randHigh = seed;
    randLow = seed ^ kSeedMix;
}

void srand() {
    srand(static_cast<uint32_t>(std::time(nullptr)));
}

RandState randState() {
    return {randHigh, randLow};
}

void setRandState(RandState state) {
    randHigh = state.high;
    randLow = state.low;
}

uint32_t rand() {
    // Unsigned sums wrap at 32 bits. The high word uses the old low word, and the low word then
    // adds the new high one, so swapping the lines changes every sequence. After srand(0) the
    // first result is 0x49616E42 and the low word becomes 0x92C2DC84.
    randHigh = (randHigh >> 2) + (randHigh << 2) + randLow;
    randLow += randHigh;
    return randHigh;
}

void setWritablePath(const std::string& dir) {
    writablePath = dir;
    // An empty folder stays empty instead of becoming "/", which would name the root and get past
    // the empty test in saveFile.
    if (!writablePath.empty() && writablePath.back() != '/') writablePath.push_back('/');
}

const std::string& getWritablePath() {
    return writablePath;
}

void resetState() {
    srand(0);
    writablePath.clear();
}

namespace {
// Files of the writable folder are read without following a link: one planted there must not
// make the game read (or later act on) a file elsewhere.
bool readWhole(const std::string& path, bool followLinks, size_t maxSize, std::vector<unsigned char>& out) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) return false;
    FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return false;
    }
    // The length comes from the end position; a directory or a pipe has none.
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    if (size > 0 && static_cast<unsigned long>(size) <= maxSize && std::fseek(f, 0, SEEK_SET) == 0) {
        out.resize(static_cast<size_t>(size));
        // A short read (an error, or a file cut while we read it) is not the whole file.
        if (std::fread(out.data(), 1, out.size(), f) != out.size()) out.clear();
    }
    std::fclose(f);
    return !out.empty();
}
} // namespace

bool readFile(const std::string& path, std::vector<unsigned char>& out, size_t maxSize) {
    return readWhole(path, true, maxSize, out);
}

std::unique_ptr<unsigned char[]> loadFile(const std::string& fileName, const char* mode, size_t& outLength) {
    outLength = 0;
    std::vector<unsigned char> bytes;
    (void)mode; // the bytes are the same either way on this system
    if (!readWhole(fullPath(fileName), false, kMaxLoadFileSize, bytes)) return nullptr;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[bytes.size()]);
    std::memcpy(buffer.get(), bytes.data(), bytes.size());
    outLength = bytes.size();
    return buffer;
}

bool saveFile(const std::string& fileName, const void* data, size_t length) {
    // Without a writable folder there is nowhere to write: never the folder the game started in.
    if (writablePath.empty()) return false;
    return AtomicFile::write(writablePath, fileName, data, length) != AtomicFile::Result::Failed;
}

bool bExistFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool iequals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is defined only for unsigned char values and EOF, so a negative char must be
        // cast first.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

void ReplaceString(std::string& text, const std::string& pattern, const std::string& replacement) {
    // find matches an empty pattern at every position, so the loop below would not end.
    if (pattern.empty()) return;
    size_t pos = text.find(pattern);
    while (pos != std::string::npos) {
        text.replace(pos, pattern.size(), replacement);
        pos = text.find(pattern, pos + replacement.size());
    }
}

std::vector<std::string> split(char* text, const char* delimiters) {
    std::vector<std::string> pieces;
    if (!text || !delimiters) return pieces;
    char* save = nullptr;
    for (char* piece = strtok_r(text, delimiters, &save); piece; piece = strtok_r(nullptr, delimiters, &save))
        pieces.emplace_back(piece);
    return pieces;
}

size_t xstrlor(char* text) {
    if (!text) return 0;
    size_t n = 0;
    for (; text[n]; ++n) {
        if (text[n] >= 'A' && text[n] <= 'Z') text[n] = static_cast<char>(text[n] - 'A' + 'a');
    }
    return n;
}

namespace {
int64_t parseSaturated(const std::string& text, int64_t lo, int64_t hi) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulate towards the sign so the most negative value is reachable.
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        if (negative) {
            // Division truncates towards zero, which makes this the exact limit. For int32_t at
            // -214748364, digit 8 gives a limit of -214748364 and passes, reaching the minimum;
            // digit 9 gives -214748363, so lo is returned.
            if (value < (lo + digit) / 10) return lo;
            value = value * 10 - digit;
        } else {
            // The mirror case: at 214748364, digit 7 still passes and gives 2147483647, while
            // digit 8 lowers the limit to 214748363 and returns hi.
            if (value > (hi - digit) / 10) return hi;
            value = value * 10 + digit;
        }
    }
    return value;
}
} // namespace

int32_t parseInt32(const std::string& text) {
    return static_cast<int32_t>(
        parseSaturated(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int64_t parseInt64(const std::string& text) {
    return parseSaturated(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

} // namespace kvutils
