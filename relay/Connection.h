#pragma once
// One client connection: reads lines (a line over the limit closes it), writes lines through a
// bounded queue (a reader that falls so far behind that the queue passes its cap is dropped, so
// nobody else waits for it), limits the rate of incoming messages, sends heartbeats and closes a
// peer that has been silent too long. Runs on the relay's single thread.
#include "relay/LineReader.h"
#include "relay/Stream.h"
#include "relay/TokenBucket.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class Connection;

class ConnectionHandler {
public:
    virtual ~ConnectionHandler() = default;
    virtual void onLine(Connection& connection, const std::string& line) = 0;
    // Called once, when the connection is closed for any reason.
    virtual void onClosed(Connection& connection) = 0;
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    using Clock = std::chrono::steady_clock;

    struct Limits {
        size_t maxLine = LineReader::kMaxLine;
        size_t outputCap = 1024 * 1024; // bytes queued for a slow reader
        double ratePerSecond = 200;     // messages a client may send each second
        double burst = 400;             // and in one go
        // Reads that cost the relay's thread a store lookup each (leaderboards, achievements)
        // have a budget of their own, so one client cannot hold up every other player's match.
        double costlyPerSecond = 4;
        double costlyBurst = 12;
        std::chrono::milliseconds heartbeat{5000};    // a ping this often
        std::chrono::milliseconds idleTimeout{12000}; // nothing heard for this long: closed
        std::chrono::milliseconds signInTimeout{15000};
        // A line before sign-in is a "register" or "login" of a few hundred bytes: nobody holds
        // the relay's memory with unfinished lines before it knows who they are.
        size_t signInMaxLine = 4096;
    };

    Connection(uint64_t id, std::unique_ptr<Stream> stream, const Limits& limits, ConnectionHandler& handler);
    ~Connection();

    void start();
    // Queues one line (the newline is added). Dropped when the connection is closing.
    void send(const std::string& line);
    // Sends what is queued, then closes; closes anyway after a second. `reason` is the close's.
    void finish(const char* reason = "finished");
    // Closes at once; `reason` goes to the handler's log.
    void close(const char* reason);

    uint64_t id() const { return m_id; }
    bool open() const { return !m_closed; }
    const char* closeReason() const { return m_closeReason; }
    size_t queuedBytes() const { return m_queuedBytes; }
    const Limits& limits() const { return m_limits; }
    // The peer's address (empty when the transport has none).
    const std::string& peer() const { return m_peer; }
    // The client has signed in: its lines may be as long as the limit allows.
    void signedIn() {
        m_signedIn = true;
        m_reader.setMaxLine(m_limits.maxLine);
    }
    // One costly read of the client's budget; false when it is spent for now.
    bool takeCostly() { return m_costly.take(); }

    // Filled by the service at sign-in.
    std::string playerCode;
    bool pendingCounted = false; // among its address's connections not signed in yet
    std::string device;
    // A save record arriving in parts: what has come so far and the next part expected.
    std::string savePartial;
    int64_t saveNextPart = 0;

private:
    void readMore();
    void writeMore();
    void armHeartbeat();

    uint64_t m_id;
    std::unique_ptr<Stream> m_stream;
    std::string m_peer;
    Limits m_limits;
    ConnectionHandler& m_handler;
    LineReader m_reader;
    // The heartbeat and the finish deadline, on the stream's loop.
    struct Timers;
    std::unique_ptr<Timers> m_timers;
    // Left unfilled on purpose: only the bytes a read brings are ever looked at, and pages never
    // written stay out of the resident memory of each of thousands of idle connections.
    std::array<char, 16 * 1024> m_buffer;
    std::deque<std::string> m_queue;
    size_t m_queuedBytes = 0;
    size_t m_inFlight = 0; // lines of the queue being written
    bool m_writing = false;
    bool m_finishing = false;
    bool m_closed = false;
    const char* m_closeReason = "";
    const char* m_finishReason = "finished";
    bool m_signedIn = false;
    Clock::time_point m_started;
    Clock::time_point m_lastInput;
    Clock::time_point m_lastOutput;
    Clock::time_point m_lastPing;
    TokenBucket m_messages;
    TokenBucket m_costly;
};
