#pragma once
// The phase a touch sprite reports to its click call-back, and the call-back itself: a member
// function of the target called as (sender, touch, phase, tag, inside) -> bool. A click is the
// ended call with inside true; the began call decides whether the sprite claims the touch.
#include "ui/MemberCallback.h"

#include <cstdint>

namespace engine {
class Ref;
class Touch;
} // namespace engine

enum tagCLICK_EVENT_ID : std::int32_t {
    CLICK_EVENT_BEGAN = 0,
    CLICK_EVENT_MOVED = 1,
    CLICK_EVENT_ENDED = 2,
};

using ClickCallback = MemberCallback<bool(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool)>;
