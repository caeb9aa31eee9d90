#pragma once
// A screen's click handler that follows the click convention: it refuses while the owning
// layer's touch input is off or the finger is outside, and counts the clicks.
#include "ui/ClickCallback.h"
#include "ui/KvLayer.h"

struct ConventionOwner : engine::Ref {
    bool onClick(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
        if (!layer->isTouchInputEnabled() || !inside) return false;
        if (phase == CLICK_EVENT_ENDED) ++clicks;
        return true;
    }
    KvLayer* layer = nullptr;
    int clicks = 0;
};
