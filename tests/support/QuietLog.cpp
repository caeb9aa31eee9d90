// Test programs write no debug log unless VELUMI_LOG asks for one (VELUMI_LOG=debug ctest ...):
// the tests provoke faults on purpose and their lines would bury a real failure's output.
#include "util/Log.h"

namespace {
const bool kQuiet = [] {
    Log::setDefaultLevel(Log::Level::Off);
    return true;
}();
} // namespace
