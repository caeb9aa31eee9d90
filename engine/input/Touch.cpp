/*
 * Creates an autoreleased touch whose three locations all start out equal.
 */
#include "engine/input/Touch.h"

namespace engine {

Touch* Touch::create(int id, const Vec2& location) {
    return autoreleased(new Touch(id, location));
}

} // namespace engine
