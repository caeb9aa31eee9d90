#pragma once
// What the application tells the one registered main layer when it goes to the background and
// comes back.
class LayerListener {
public:
    virtual ~LayerListener() = default;
    virtual void onResume() = 0;
    virtual void onPause() = 0;
};
