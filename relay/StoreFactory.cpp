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
    if (!config.redisVolatile) {
        // Players live only in Redis: one that forgets writes on a restart forgets every player,
        // and each game would then find its code and secret refused.
        RedisConnection check(*address, std::chrono::milliseconds(2000));
        if (!redisKeepsWrites(check))
            throw std::runtime_error(
                "Redis at " + config.redis +
                " does not keep its writes across a restart (its append-only file is off);"
                " start it with --appendonly yes, or give --redis-volatile for a throwaway one");
    }
    return std::make_unique<RedisStore>(*address);
}

bool redisKeepsWrites(RedisConnection& redis) {
    // INFO answers where CONFIG may be renamed away; "aof_enabled:1" is the append-only file.
    const RedisConnection::Reply info = redis.command({"INFO", "persistence"});
    const std::string text = RedisConnection::text(info.get());
    return text.find("aof_enabled:1") != std::string::npos;
}
