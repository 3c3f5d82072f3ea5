#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Layer.h"
#include "game/GameUI/PotModel/PotModel.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/data/CardInfo.h"
#include "net/CmdHandleDelegate.h"

// The manuals the player owns as a paged grid. The full window's popup
// offers levelling (for a manual that may level up); a manual picker's
// popup wears the chosen manual in the caller's slot with 1701, then closes
// the window and makes the caller reload.
class MethodPotLayer : public engine::Layer,
                       public GridScrollLayerDelegate,
                       public CmdHandleDelegate,
                       public ItemInfoLayerDelegate {
public:
    static constexpr int kReplyList = 1700;
    static constexpr int kReplyWear = 1701;

    static MethodPotLayer* create();
    ~MethodPotLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual PotEntrance getPotEntrance() const { return potEntrance_; }
    virtual void setPotEntrance(PotEntrance v) { potEntrance_ = v; }
    virtual uint8_t getCardBit() const { return cardBit_; }
    virtual void setCardBit(uint8_t v) { cardBit_ = v; }
    virtual int16_t getMethodIndex() const { return methodIndex_; }
    virtual void setMethodIndex(int16_t v) { methodIndex_ = v; }
    void gridScrollLoad(GridScrollLayer* grid, engine::Node* cell, int index) override;
    void gridScrollClick(GridScrollLayer* grid) override;
    void cmdHandle(ByteArray* msg) override;
    void loadItemCard(HeroCardLayer* card) override;
    std::string loadItemDesc(ItemInfoLayer* popup) override;
    void initItemBt(ItemInfoLayer* popup) override;
    std::string loadTitle() override;
    void closeCurModelLayer() override;

    void loadGridLayer();
    void btnBackEquip(engine::Object* sender);
    void btnBackUpgrade(engine::Object* sender);
    // The levelling window is done: the list again.
    void btnBackReturn(engine::Object* sender);

    GridScrollLayer* getGrid() const { return grid_; }
    ItemInfoLayer* getPopup() const { return popup_; }
    engine::Node* getEmptyLabel() const { return emptyLabel_; }

private:
    void closePopup();

    PotEntrance potEntrance_ = kPotEntranceNone;
    uint8_t cardBit_ = 0;
    int16_t methodIndex_ = 0;
    GridScrollLayer* grid_ = nullptr;  // a child
    int selected_ = -1;
    std::optional<SkillInfo> manual_;  // the popup's manual, copied when it opened
    ItemInfoLayer* popup_ = nullptr;   // retained while open
    engine::Node* emptyLabel_ = nullptr;
    ReplyGate gate_{this};
};
