#pragma once
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/LazyTabWindow.h"

class EquipUpLayer;
class CCLabelExtShadow;

// Strengthening equipment and mounting gems: two tabs over one shared
// content layer; the player's gold shows on the strengthening tab only.
class EquipModel : public LazyTabWindow, public NewbieGuideDelegate {
public:
    EquipModel() : LazyTabWindow("EquipModel") {}
    bool init() override;
    void tabMenuClick() override;
    void closeCallBack(engine::Object* sender) override;
    void touchNewbieGuide() override;
    // The shared content layer once a tab was shown, else null.
    virtual EquipUpLayer* getEquipUpLayer() const;

    // The gold of the last card reply, in the gold holder.
    void changeEquieGold(int gold);
    engine::Node* getGoldHolder() const { return goldHolder_; }
    CCLabelExtShadow* getGoldLabel() const { return goldLabel_; }

private:
    engine::Node* goldHolder_ = nullptr;
    CCLabelExtShadow* goldLabel_ = nullptr;
};
