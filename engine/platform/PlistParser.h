#pragma once
// Reads XML property lists (dict, array, string, integer, real, true, false, date) into Values.
// Input is untrusted: anything that is not a well-formed property list gives an empty result,
// nesting is bounded, and nothing is read past the given bytes.
#include "engine/base/Value.h"

#include <cstddef>
#include <string_view>

namespace engine {

class PlistParser {
public:
    // The root value of the document, or a NONE value when it does not parse.
    static Value parse(std::string_view xml);
    // The root dictionary; empty when the root is not a dictionary or the text does not parse.
    static ValueMap parseMap(std::string_view xml);
    // The root array; empty when the root is not an array or the text does not parse.
    static ValueVector parseVector(std::string_view xml);

    // Deeper documents are refused: the game's lists are two or three levels deep.
    static constexpr int kMaxDepth = 64;
    // Longer documents are refused before any parsing: the game's largest holds a few dozen
    // elements, and the parsed tree of a huge one would take memory in proportion.
    static constexpr std::size_t kMaxElements = 65536;
};

} // namespace engine
