#pragma once
// What several relay processes share so that they serve one player base: which node each signed-in
// player is on (a key with a time to live), which nodes are alive (a key per node that each node
// keeps renewing), the quick-match queue, and a channel per node for lines meant for its players
// and for the rooms that span two nodes.
#include <functional>
#include <optional>
#include <string>
#include <vector>

class RelayCluster {
public:
    virtual ~RelayCluster() = default;
    virtual const std::string& node() const = 0;

    virtual void present(const std::string& code) = 0;
    virtual void absent(const std::string& code) = 0;
    // The node the player is on, or empty (also when that node is no longer alive).
    virtual std::string nodeOf(const std::string& code) = 0;
    // Queued and sent in order without waiting for Redis to answer.
    virtual void publish(const std::string& node, const std::string& payload) = 0;
    // Called on the relay's loop when something published to `node` reached nobody: its channel
    // has no subscriber, so the node is gone even though its liveness has not run out yet.
    virtual void setUnheard(std::function<void(const std::string& node)> unheard) { (void)unheard; }

    // Renews this node's liveness; false when it had lapsed, so other nodes may have taken this
    // one for gone and dropped what they shared with it.
    virtual bool beat() = 0;
    // Those of `nodes` that are no longer alive.
    virtual std::vector<std::string> gone(const std::vector<std::string>& nodes) = 0;
    // Takes a gone node's players off the queue and forgets where they were.
    virtual void forget(const std::string& node) = 0;

    // The longest-waiting player other than `me` who is still signed in somewhere, taken off the
    // queue; when nobody waits, `me` is queued in the same step (so two players asking on two
    // nodes at once cannot both end up waiting).
    virtual std::optional<std::string> takeWaitingOrQueue(const std::string& me) = 0;
    virtual void addWaiting(const std::string& code) = 0;
    virtual void dropWaiting(const std::string& code) = 0;
    virtual size_t waiting() = 0;

    // Sends what is queued, gives up this node's liveness and closes; `done` runs after.
    virtual void close(std::function<void()> done) = 0;
};
