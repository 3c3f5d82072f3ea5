#pragma once
#include "game/GameUI/BattleScene/BattleScene.h"

namespace engine {
class Scene;
}
class CCButton;

// A co-op dungeon fight: the battles of TeamBattleData played one after
// another on one battle scene, with clouds between them and a jump button
// that ends the current one; after the last, the team's result screen.
class OneOnBattleScene : public BattleScene {
public:
    static OneOnBattleScene* create();
    // A new team battle at tag 100002 of the persistent scene, which it
    // returns. With no battle in the queue there is nothing to play: the
    // battle is left at once (changeLayer(2)) and null comes back.
    static engine::Scene* scene();

    using BattleScene::init;
    bool init() override;
    void startAgainBattle() override;
    BattleData* getCurBattleData() override;
    void loadBottomBt() override;
    void overGame() override;
    void setJumpBtState() override;
    void jumpNextBattle();
    void jumpCallBack(engine::Object* sender);

    int getBattleIndex() const { return battleIndex_; }
    CCButton* getSpareButton() const { return spareButton_; }

protected:
    OneOnBattleScene() = default;

private:
    int battleCount() const;

    int battleIndex_ = 1;
    CCButton* spareButton_ = nullptr;  // a child of the scene
};
