#pragma once
// Ends every process-wide object the engine and the layers above it keep, so a test (or a
// restart of the game inside one process) begins from nothing. HeadlessFixture calls resetAll()
// before and after every test.
//
// The engine's own objects are listed in resetAll(). A layer above the engine adds the reset
// of each of its process-wide objects when that object is first made:
//   engine::Singletons::add(&VarList::purgeSharedVarLIst);
namespace engine {

class Singletons {
public:
    using Reset = void (*)();
    // Adding the same reset again changes nothing.
    static void add(Reset reset);
    // The Director with its scenes, then the added resets, the last added first (they sit above
    // the engine), then the HTTP client, sound, picture and font caches, settings, files and kvutils' state.
    static void resetAll();
};

} // namespace engine
