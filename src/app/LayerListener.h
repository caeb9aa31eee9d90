#pragma once
// What the application core tells the one registered main layer (the title or play screen):
// the app returned to the foreground, or went to the background / was asked to pause.
// Every KvLayer is one.
class LayerListener {
public:
    virtual ~LayerListener() = default;
    virtual void onResume() = 0;
    virtual void onPause() = 0;
    // The window is being closed: true when the layer asks the player instead (as its back key
    // would); false lets the program end.
    virtual bool onCloseRequested() { return false; }
};
