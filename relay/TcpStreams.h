#pragma once
// The streams a TCP listener hands over: the socket as it is, or TLS over it.
#include "relay/Stream.h"

#include <asio/ip/tcp.hpp>
#include <asio/ssl/context.hpp>

#include <memory>

std::unique_ptr<Stream> plainStream(asio::ip::tcp::socket socket);
std::unique_ptr<Stream> tlsStream(asio::ip::tcp::socket socket, asio::ssl::context& context);
