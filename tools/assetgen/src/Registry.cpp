/*
 * Keeps the shared generator list and the one sheet function, and builds the staging and input
 * paths generators use.
 */
#include "Registry.h"

namespace assetgen {

std::vector<Generator>& registry() {
    // Built on first call, so Registration objects in other source files can add to it during
    // static initialisation in whatever order.
    static std::vector<Generator> gens;
    return gens;
}

static SheetFn& sheetSlot() {
    static SheetFn fn;
    return fn;
}
void setSheetFunction(SheetFn fn) {
    sheetSlot() = std::move(fn);
}
const SheetFn& sheetFunction() {
    return sheetSlot();
}

std::filesystem::path Context::out(const std::string& rel) const {
    auto p = stage / rel;
    std::filesystem::create_directories(p.parent_path());
    return p;
}

std::filesystem::path Context::input(const std::string& rel) const {
    auto p = toolDir / rel;
    if (!std::filesystem::exists(p)) throw GenError("missing input file: " + p.string());
    return p;
}

} // namespace assetgen
