#pragma once
// One entry of a KvLayer's stack. The layer itself belongs to the scene graph (it is a child of
// the stacking layer); the entry only points at it.
class KvLayer;

struct _LayerData {
    KvLayer* layer = nullptr;
    bool modal = false;
    int zOrder = 0;
};
