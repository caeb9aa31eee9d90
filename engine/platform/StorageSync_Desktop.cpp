// On the desktop, a file that was written and renamed is already kept.
#include "engine/platform/StorageSync.h"

namespace engine {

void StorageSync::written() {}

bool StorageSync::kept() {
    return true;
}

void StorageSync::setRefusedListener(std::function<void()>) {}

} // namespace engine
