#pragma once
// What several relay processes share so that they serve one player base: which node each signed-in
// player is on (a key with a time to live), the quick-match queue, and a channel per node for
// lines meant for its players and for the rooms that span two nodes.
#include <functional>
#include <optional>
#include <string>

class RelayCluster {
public:
    virtual ~RelayCluster() = default;
    virtual const std::string& node() const = 0;

    virtual void present(const std::string& code) = 0;
    virtual void absent(const std::string& code) = 0;
    // The node the player is on, or empty.
    virtual std::string nodeOf(const std::string& code) = 0;
    virtual void publish(const std::string& node, const std::string& payload) = 0;

    // The longest-waiting player other than `me` who is still signed in somewhere, taken off the
    // queue; nothing when nobody waits.
    virtual std::optional<std::string> takeWaiting(const std::string& me) = 0;
    virtual void addWaiting(const std::string& code) = 0;
    virtual void dropWaiting(const std::string& code) = 0;
    virtual size_t waiting() = 0;
};
