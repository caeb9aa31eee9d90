#pragma once
// The store the command line asks for: SQLite in --db, or Redis at --redis.
#include "relay/RelayConfig.h"
#include "relay/Store.h"

#include <functional>
#include <memory>
#include <string>

class RedisConnection;

// Throws std::runtime_error when the store cannot be opened, or when Redis would forget what it
// is given on a restart and the command line did not say --redis-volatile.
std::unique_ptr<Store> makeStore(const RelayConfig& config,
                                 const std::function<void(const std::string&)>& log);

// True when Redis writes an append-only file, so a restart keeps every player.
bool redisKeepsWrites(RedisConnection& redis);
