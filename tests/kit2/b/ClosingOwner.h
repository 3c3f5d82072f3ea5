#pragma once
#include "game/GameUI/common/TabModelLayer.h"

namespace kit_test {

// The owner of a window that closes its child window when its own window
// has closed (common in the feature windows); counts its closes.
class ClosingOwner : public TabModelLayerDelegate {
public:
    void tabModalLayerCloseBack() override {
        ++closes;
        if (child) child->closeModalLayer(true, true);
    }
    TabModelLayer* child = nullptr;
    int closes = 0;
};

}  // namespace kit_test
