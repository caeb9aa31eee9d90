// What the relay does about clients that try to fill or flood it: limits per network address on
// connections that have not signed in and on registrations, and counts of everything refused or
// closed, logged at most once per status interval and never with a secret or a message's text.
#include "relay/RelayService.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {
// Addresses named in one report; the rest are counted together.
constexpr size_t kNamedAddresses = 3;
// Addresses tracked for refused sign-ins between two reports.
constexpr size_t kTrackedAddresses = 4096;
} // namespace

bool RelayService::admitPending(Connection& c) {
    if (c.peer().empty() || m_options.pendingPerAddress == 0) return true;
    size_t& pending = m_guard.pendingFrom[c.peer()];
    if (pending >= m_options.pendingPerAddress) {
        ++m_guard.tooManyPending.total, ++m_guard.tooManyPending.recent;
        if (pending == 0) m_guard.pendingFrom.erase(c.peer());
        return false;
    }
    ++pending;
    return true;
}

void RelayService::leavePending(Connection& c) {
    if (c.peer().empty() || m_options.pendingPerAddress == 0) return;
    auto it = m_guard.pendingFrom.find(c.peer());
    if (it == m_guard.pendingFrom.end()) return;
    if (--it->second == 0) m_guard.pendingFrom.erase(it);
}

bool RelayService::mayRegister(Connection& c) {
    if (c.peer().empty()) return true;
    auto it = m_guard.registrationsFrom
                  .try_emplace(c.peer(), m_options.registrationsPerMinute / 60.0, m_options.registrationBurst)
                  .first;
    if (it->second.take()) return true;
    ++m_guard.tooManyRegistrations.total, ++m_guard.tooManyRegistrations.recent;
    return false;
}

void RelayService::noteRefusedSignIn(Connection& c) {
    ++m_guard.refusedSignIns.total, ++m_guard.refusedSignIns.recent;
    const std::string& from = c.peer().empty() ? std::string("(no address)") : c.peer();
    if (m_guard.refusedFrom.size() < kTrackedAddresses || m_guard.refusedFrom.count(from))
        ++m_guard.refusedFrom[from];
}

void RelayService::noteClosed(Connection& c) {
    const std::string reason = c.closeReason();
    // The ordinary ends of a connection are not worth a line.
    if (reason == "finished" || reason == "closed by peer" || reason.empty()) return;
    Count& n = m_guard.closes[reason];
    ++n.total, ++n.recent;
}

std::string RelayService::guardTotals() const {
    uint64_t closed = 0;
    for (const auto& [reason, n] : m_guard.closes)
        closed += n.total;
    return "full=" + std::to_string(m_guard.full.total) +
           " refused_signins=" + std::to_string(m_guard.refusedSignIns.total) +
           " pending_refused=" + std::to_string(m_guard.tooManyPending.total) +
           " registrations_refused=" + std::to_string(m_guard.tooManyRegistrations.total) +
           " closed=" + std::to_string(closed);
}

void RelayService::reportRefusals() {
    if (m_guard.refusedSignIns.recent) {
        std::vector<std::pair<std::string, uint64_t>> from(m_guard.refusedFrom.begin(),
                                                           m_guard.refusedFrom.end());
        std::sort(from.begin(), from.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        std::string line = "refused sign-ins: " + std::to_string(m_guard.refusedSignIns.recent) + " (";
        uint64_t others = m_guard.refusedSignIns.recent;
        for (size_t i = 0; i < from.size() && i < kNamedAddresses; ++i) {
            line += (i ? ", " : "") + std::to_string(from[i].second) + " from " + from[i].first;
            others -= std::min(others, from[i].second);
        }
        if (others) line += ", " + std::to_string(others) + " from other addresses";
        m_log(line + ")");
    }
    if (m_guard.full.recent) m_log("refused as full: " + std::to_string(m_guard.full.recent));
    if (m_guard.tooManyPending.recent)
        m_log("refused for too many connections not signed in from one address: " +
              std::to_string(m_guard.tooManyPending.recent));
    if (m_guard.tooManyRegistrations.recent)
        m_log("refused registrations beyond an address's limit: " +
              std::to_string(m_guard.tooManyRegistrations.recent));
    std::string closes;
    for (auto& [reason, n] : m_guard.closes) {
        if (n.recent) closes += (closes.empty() ? "" : ", ") + reason + " " + std::to_string(n.recent);
        n.recent = 0;
    }
    if (!closes.empty()) m_log("closed: " + closes);
    m_guard.full.recent = m_guard.refusedSignIns.recent = m_guard.tooManyPending.recent =
        m_guard.tooManyRegistrations.recent = 0;
    m_guard.refusedFrom.clear();
    // A bucket that has filled up again says nothing a fresh one would not.
    const auto now = TokenBucket::Clock::now();
    std::erase_if(m_guard.registrationsFrom, [&](auto& entry) { return entry.second.full(now); });
}
