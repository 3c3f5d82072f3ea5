#pragma once
#include "game/GameUI/HeroModel/EmbattleParameters.h"
#include "game/GameUI/common/TabModelLayer.h"

class EmbattleLayer;

// The window around one formation editor, for the fights another screen
// opens it for (elite stage, boss, team dungeon, bloody floor). The opener
// constructs it, sets the mode and its parameters, calls init() and shows
// tab 0.
class EmbattleModel : public TabModelLayer, public EmbattleParameters {
public:
    EmbattleModel() = default;

    bool init() override;
    void tabMenuClick() override;

    void loadEmbattleModel();
    void loadEmbattle(bool withParameters);
    EmbattleLayer* getEmbattleLayer() const { return layer_; }

private:
    EmbattleLayer* layer_ = nullptr;  // a child once made
    engine::Node* shownTab_ = nullptr;
};
