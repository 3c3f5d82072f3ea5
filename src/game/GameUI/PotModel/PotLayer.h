#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Layer.h"
#include "game/GameUI/PotModel/PotModel.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/data/PotData.h"
#include "net/CmdHandleDelegate.h"

class CCButton;

// The items or the equipment of the storage as a paged grid of slots (one
// layer serves both tabs). Slots past the open ones are locked and can be
// bought open; a touched entry opens the info popup with the buttons its
// kind, bind state and sale flag allow. As an equipment picker the popup
// offers only wearing or replacing, which closes the window on success.
class PotLayer : public engine::Layer,
                 public GridScrollLayerDelegate,
                 public CmdHandleDelegate,
                 public ItemInfoLayerDelegate,
                 public CCAlertDelegate,
                 public CCTimerLabelDelegate {
public:
    enum ItemType { kItemTypeItems = 1, kItemTypeEquips = 2 };
    // The popup's buttons; the id is also the button's tag.
    enum ItemOpType {
        kOpSell = 1,
        kOpReceived = 2,
        kOpBind = 3,
        kOpUnbind = 4,
        kOpCancelUnbind = 5,
        kOpSellSizable = 8,
        kOpUse = 10086,
        kOpUpgrade = 10087,
        kOpShowOff = 10088,
        kOpOpen = 10089,
        kOpSynthesis = 10090,
        kOpDismiss = 10091,
        kOpMall = 10092,
        kOpUnrealChampionship = 10093,
        kOpTopChampionship = 10094,
        kOpGoto = 10095,
        kOpWear = 10096,
        kOpReplace = 10097,
    };
    static constexpr int kCells = 90;
    static constexpr int kTagItemHolder = 1;
    static constexpr int kTagEquipHolder = 0;
    static constexpr int kTagUnbindingLabel = 1001;
    static constexpr int kTimerId = 1004;
    static constexpr uint8_t kUnbinding = 2;

    static PotLayer* create();
    ~PotLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual PotEntrance getPotEntrance() const { return potEntrance_; }
    virtual void setPotEntrance(PotEntrance v) { potEntrance_ = v; }
    virtual short getCardBitId() const { return cardBitId_; }
    virtual void setCardBitId(short v) { cardBitId_ = v; }
    virtual int16_t getEquipType() const { return equipType_; }
    virtual void setEquipType(int16_t v) { equipType_ = v; }
    virtual std::string getOldStorageId() const { return oldStorageId_; }
    virtual void setOldStorageId(const std::string& v) { oldStorageId_ = v; }
    virtual int getItemType() const { return itemType_; }
    // Back to the first cell when the type changes; the full window asks
    // for the list again either way.
    void setItemType(int type);

    void gridScrollLoad(GridScrollLayer* grid, engine::Node* cell, int index) override;
    void gridScrollClick(GridScrollLayer* grid) override;
    void gridScrollBack(GridScrollLayer* grid) override;
    void cmdHandle(ByteArray* msg) override;
    void pressSure(CCAlertLayer* alert) override;
    void pressClose(CCAlertLayer* alert) override;
    void timerEnd(CCTimerLabel* label) override;
    void loadItemCard(HeroCardLayer* card) override;
    std::string loadItemDesc(ItemInfoLayer* popup) override;
    std::string loadTitle() override;
    void initItemBt(ItemInfoLayer* popup) override;
    void closeCurModelLayer() override;

    void loadGridLayer();
    void updateAllItems(int itemType);
    void sendAction1010(short equipType);
    // The rename popup's callback: the list again.
    void setNameBack(engine::Object* sender);
    // The slot purchase confirmation.
    void openPot(const std::string& text);
    void itemInfoCallBack(engine::Object* sender);

    GridScrollLayer* getGrid() const { return grid_; }
    ItemInfoLayer* getPopup() const { return popup_; }
    CCAlertLayer* getAlert() const { return alert_; }

private:
    int openSlots() const;
    bool inPicker() const { return potEntrance_ != kPotEntranceNone; }
    // Copies the entry at grid index i of the shown list; false when none.
    bool select(int index);
    void closePopup();
    void closeWindow();
    CCButton* button(int op);
    void dropTimer();
    // The guided choice is made: its step comes off and, at its last step,
    // is marked ended.
    void endGuidedChoice();

    PotEntrance potEntrance_ = kPotEntranceNone;
    short cardBitId_ = 0;
    int16_t equipType_ = 0;
    std::string oldStorageId_;
    int itemType_ = kItemTypeItems;
    GridScrollLayer* grid_ = nullptr;  // a child
    bool built_ = false;
    // The entry the popup shows, copied when it opened: replies replace
    // PotData's records.
    int selected_ = -1;
    std::optional<EquipInPotInfo> selEquip_;
    std::optional<ItemInPotInfo> selItem_;
    int16_t saleRoute_ = 0;
    ItemInfoLayer* popup_ = nullptr;  // retained while open
    CCAlertLayer* alert_ = nullptr;   // retained while open
    CCTimerLabel* timer_ = nullptr;   // retained while the popup shows it
    ReplyGate gate_{this};
};
