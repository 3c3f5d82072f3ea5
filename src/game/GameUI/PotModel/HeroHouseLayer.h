#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Layer.h"
#include "game/GameUI/PotModel/PotModel.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

class CCButton;

// The heroes, then the hero souls, as a paged grid. The full window's popup
// dismisses a hero or souls for their value (asking first for the best
// qualities), synthesises souls and leads to the technologies; a hero
// picker's popup puts the chosen hero into the caller's card slot, or only
// reports it (the break-through picker).
class HeroHouseLayer : public engine::Layer,
                       public CmdHandleDelegate,
                       public GridScrollLayerDelegate,
                       public ItemInfoLayerDelegate,
                       public CCAlertDelegate {
public:
    static constexpr int kTagRecruit = 1;
    static constexpr int kTagSecond = 2;

    static HeroHouseLayer* create();
    ~HeroHouseLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual HeroOpType getHeroOpType() const { return heroOpType_; }
    virtual void setHeroOpType(HeroOpType v) { heroOpType_ = v; }
    virtual short getCardBitId() const { return cardBitId_; }
    virtual void setCardBitId(short v) { cardBitId_ = v; }
    virtual short getOldGeneralId() const { return oldGeneralId_; }
    virtual void setOldGeneralId(short v) { oldGeneralId_ = v; }
    void cmdHandle(ByteArray* msg) override;
    void pressSure(CCAlertLayer* alert) override;
    void pressClose(CCAlertLayer* alert) override;
    void gridScrollLoad(GridScrollLayer* grid, engine::Node* cell, int index) override;
    void gridScrollClick(GridScrollLayer* grid) override;
    void gridScrollBack(GridScrollLayer*) override {}
    void loadItemCard(HeroCardLayer* card) override;
    std::string loadItemDesc(ItemInfoLayer* popup) override;
    std::string loadTitle() override;
    void initItemBt(ItemInfoLayer* popup) override;
    void closeCurModelLayer() override;

    void loadHeroHouseLayer();
    void showPopUpFrame();
    void recruitCallBack(engine::Object* sender);
    void synCallBack(engine::Object* sender);
    void advancedCallBack(engine::Object* sender);

    int getSelectedIndex() const { return selected_; }
    GridScrollLayer* getGrid() const { return grid_; }
    ItemInfoLayer* getPopup() const { return popup_; }
    CCAlertLayer* getAlert() const { return alert_; }

private:
    int heroCount() const;
    int soulCount() const;
    int entryCount() const;
    bool isHero(int index) const { return index >= 0 && index < heroCount(); }
    bool isSoul(int index) const { return index >= heroCount() && index < entryCount(); }
    void closePopup();
    void closeWindow();
    void confirm(const std::string& text);

    HeroOpType heroOpType_ = kHeroOpNone;
    short cardBitId_ = 0;
    short oldGeneralId_ = 0;
    int selected_ = 0;  // kept across reloads; checked on every use
    GridScrollLayer* grid_ = nullptr;
    ItemInfoLayer* popup_ = nullptr;  // retained while open
    CCAlertLayer* alert_ = nullptr;   // retained while open
    // What the open dismissal alert dismisses, taken when it opened.
    int32_t pendingGeneralId_ = 0;
    int32_t pendingSoulId_ = 0;
    ReplyGate gate_{this};
};
