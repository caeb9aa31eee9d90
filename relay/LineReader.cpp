#include "relay/LineReader.h"

std::vector<std::string> LineReader::feed(std::string_view bytes) {
    std::vector<std::string> lines;
    while (!m_overflowed && !bytes.empty()) {
        const size_t nl = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, nl);
        // The partial line may hold one byte more than the limit: a "\r" before the newline.
        if (m_partial.size() + piece.size() > m_maxLine + 1) {
            m_overflowed = true;
            break;
        }
        m_partial.append(piece);
        if (nl == std::string_view::npos) {
            if (m_partial.size() > m_maxLine && m_partial.back() != '\r') m_overflowed = true;
            break;
        }
        bytes.remove_prefix(nl + 1);
        if (!m_partial.empty() && m_partial.back() == '\r') m_partial.pop_back();
        if (m_partial.size() > m_maxLine) {
            m_overflowed = true;
            break;
        }
        if (!m_partial.empty()) lines.push_back(std::move(m_partial));
        // A long line's room is given back rather than kept by every connection that once had one.
        if (m_partial.capacity() > kKeptCapacity) m_partial = std::string();
        m_partial.clear();
    }
    if (m_overflowed) m_partial = std::string();
    return lines;
}
