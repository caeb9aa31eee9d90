#pragma once
// Every asset group registers one generator function; main runs them into a staging folder and
// moves the finished set into assets/ only when every group succeeded, so a failure never leaves
// half a set behind.
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace assetgen {

// Thrown by a generator that cannot go on (a missing source file, a font that is not installed).
struct GenError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Context {
    std::filesystem::path stage;   // where generators write (mirrors assets/)
    std::filesystem::path toolDir; // tools/assetgen (sources, data, node_modules)
    // Full path for an asset path such as "gfx/game/small/game/bg.webp"; creates its folder.
    std::filesystem::path out(const std::string& rel) const;
    // Path of a tool input; throws GenError naming it when it does not exist.
    std::filesystem::path input(const std::string& rel) const;
};

using GenFn = std::function<void(const Context&)>;

struct Generator {
    std::string name;
    GenFn fn;
};

std::vector<Generator>& registry();

struct Registration {
    Registration(const char* name, GenFn fn) { registry().push_back({name, std::move(fn)}); }
};

// A contact-sheet tile source: groups may register pictures to show on the sheet.
using SheetFn = std::function<void(const Context&, const std::string& lang, const std::string& outPng)>;
void setSheetFunction(SheetFn fn);
const SheetFn& sheetFunction();

} // namespace assetgen

#define ASSETGEN_CONCAT2(a, b) a##b
#define ASSETGEN_CONCAT(a, b) ASSETGEN_CONCAT2(a, b)
#define ASSETGEN_REGISTER(name, fn)                                                                          \
    static ::assetgen::Registration ASSETGEN_CONCAT(assetgenReg_, __LINE__)(name, fn)
