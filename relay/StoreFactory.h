#pragma once
// The store the command line asks for: SQLite in --db, or Redis at --redis.
#include "relay/RelayConfig.h"
#include "relay/Store.h"

#include <functional>
#include <memory>
#include <string>

std::unique_ptr<Store> makeStore(const RelayConfig& config,
                                 const std::function<void(const std::string&)>& log);
