// The browser has no sockets of its own: its relay link has to be the page's WebSocket, driven
// from the frame loop. Until that lands, the browser build opens no link, and online play says
// that the service cannot be reached, as the desktop does when the relay is down.
#include "host/RelayGameService_Link.h"

std::unique_ptr<RelayGameService::Link> RelayGameService::Link::open(const Address& server,
                                                                     const std::string&, std::string& error) {
    error = "no relay link in the browser build (" + server.text() + ")";
    return nullptr;
}

RelayGameService::Link::~Link() = default;

bool RelayGameService::Link::pending() const {
    return false;
}

ssize_t RelayGameService::Link::send(const char*, size_t) {
    return -1;
}

ssize_t RelayGameService::Link::receive(char*, size_t) {
    return -1;
}
