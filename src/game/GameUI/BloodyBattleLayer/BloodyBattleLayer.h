#pragma once
#include "engine/core/Layer.h"

// The bloody-battle tower's entry page, tab 3 of the activities hub; for
// now only its caption.
class BloodyBattleLayer : public engine::Layer {
public:
    static constexpr int kTagCaption = 1;

    static BloodyBattleLayer* create();
    bool init() override;
};
