/*
 * Picks the relay's storage from its configuration: a Redis address takes precedence over the
 * SQLite path, and one that cannot be parsed throws rather than falling back to SQLite.
 */
#include "relay/StoreFactory.h"

#include "relay/RedisConnection.h"
#include "relay/RedisStore.h"
#include "relay/SqliteStore.h"

#include <stdexcept>

std::unique_ptr<Store> makeStore(const RelayConfig& config,
                                 const std::function<void(const std::string&)>& log) {
    if (config.redis.empty()) return std::make_unique<SqliteStore>(config.db);
    const std::optional<RedisAddress> address = RedisAddress::parse(config.redis);
    if (!address) throw std::runtime_error("cannot read the Redis address " + config.redis);
    (void)log;
    return std::make_unique<RedisStore>(*address);
}
