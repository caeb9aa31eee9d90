#pragma once
// The byte stream under one connection, whatever carries it: plain TCP or TLS over TCP
// (TcpStreams.h), or any other transport that hands the relay a stream of lines. The connection
// only starts it, reads, writes and closes it; a TLS handshake happens in start(). Every handler
// runs on the relay's loop.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace asio {
class io_context;
}

class Stream {
public:
    // How a handshake, read or write ended: done, the peer closed its side, or any other fault.
    enum class Status { Ok, Ended, Failed };
    using Done = std::function<void(Status)>;
    using Transferred = std::function<void(Status, size_t)>;

    virtual ~Stream() = default;
    virtual void start(Done done) = 0;
    // Some bytes, at most `size`, into `data`, which stays alive until `done` runs.
    virtual void read(char* data, size_t size, Transferred done) = 0;
    // All of `pieces`, in order; what they point at stays alive until `done` runs.
    virtual void write(const std::vector<std::string_view>& pieces, Transferred done) = 0;
    virtual void close() = 0;
    // The loop the stream's handlers run on; the connection's timers run there too.
    virtual asio::io_context& context() = 0;
    // The peer's network address as text, for limits per address; empty when the transport has
    // none to give (such connections are not limited per address).
    virtual std::string peerAddress() const { return {}; }
};
