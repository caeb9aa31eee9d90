#pragma once
// Keeps the writable folder past the end of the program. The desktop's files are durable when
// written; the browser keeps the folder in its own storage, copied there after every save and
// settings flush. When the browser refuses the storage or it is full, the game goes on and the
// listener hears it once, so the player can be told that progress will not be kept.
#include <functional>

namespace engine {

class StorageSync {
public:
    // A save or a settings flush has just finished writing.
    static void written();
    // False once the browser refused to keep the folder.
    static bool kept();
    // Called once on the main thread, from a frame, when storage is found refused or full.
    static void setRefusedListener(std::function<void()> listener);
};

} // namespace engine
