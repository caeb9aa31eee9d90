#include "relay/StoreFactory.h"

#include "relay/SqliteStore.h"

#include <stdexcept>

std::unique_ptr<Store> makeStore(const RelayConfig& config,
                                 const std::function<void(const std::string&)>& log) {
    if (!config.redis.empty()) throw std::runtime_error("this build has no Redis storage");
    (void)log;
    return std::make_unique<SqliteStore>(config.db);
}
