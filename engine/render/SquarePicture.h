#pragma once
// Turns a picture file's bytes into a square PNG of a given side: the centred square of the
// picture, scaled. The bytes pass the same checks as any picture the game loads (format by
// name, header size before decoding, pixel and byte limits), so an outside file is never
// decoded unbounded.
#include <string>

namespace engine {

class SquarePicture {
public:
    enum class Result { Made, TooLarge, NotPicture };

    // `what` names the file (its ending picks the decoder: ".png" or ".webp"). Corners are
    // rounded to `cornerRadius` pixels (0: square), with a soft edge. On Made, `png` holds the
    // new picture's bytes.
    static Result make(const std::string& bytes, const std::string& what, int side, int cornerRadius,
                       std::string& png);
};

} // namespace engine
