#pragma once
// Cuts a byte stream into lines. A line longer than the limit (the newline not counted) marks
// the reader as overflowed: the connection that fed it is to be closed, nothing more is read.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class LineReader {
public:
    static constexpr size_t kMaxLine = 64 * 1024;
    static constexpr size_t kKeptCapacity = 4 * 1024;

    explicit LineReader(size_t maxLine = kMaxLine) : m_maxLine(maxLine) {}

    // Appends bytes and returns the complete lines they finish (without "\n" or a trailing
    // "\r"). Empty lines are skipped. After an overflow nothing is returned any more.
    std::vector<std::string> feed(std::string_view bytes);
    bool overflowed() const { return m_overflowed; }
    // A connection reads short lines until its client has signed in, then the full limit.
    void setMaxLine(size_t maxLine) { m_maxLine = maxLine; }
    size_t pending() const { return m_partial.size(); }

private:
    size_t m_maxLine;
    std::string m_partial;
    bool m_overflowed = false;
};
