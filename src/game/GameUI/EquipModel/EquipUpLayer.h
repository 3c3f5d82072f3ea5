#pragma once
#include <string>

#include "engine/core/Layer.h"
#include "game/GameUI/HeroModel/EquipLayer.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "net/CmdHandleDelegate.h"

class CCButton;
class CCModalLayer;
class EquipModel;

// The content of the equipment window: the heroes as a strip, the chosen
// hero's equipment slots and a panel for the touched slot, the
// strengthening details or, in gem mode, the gems of the piece. It keeps
// the strip index and the piece's storage id and finds the records in the
// current card list at each use.
class EquipUpLayer : public engine::Layer,
                     public CmdHandleDelegate,
                     public SingleScrollLayerDelegate,
                     public EquipLayerDelegate,
                     public GridScrollLayerDelegate,
                     public EquipLayerHost {
public:
    static constexpr int kReplyCards = 1012;
    static constexpr int kReplyStrengthen = 1013;
    static constexpr int kReplyWear = 1046;
    static constexpr int kReplyGems = 1232;
    static constexpr int kReplyMount = 1233;
    enum ButtonTag { kTagStrengthen = 0, kTagReplace = 1, kTagUnload = 2, kTagWear = 3 };
    static constexpr int kOpStrip = 1;
    static constexpr int kOpMount = 2;

    ENGINE_CREATE_FUNC(EquipUpLayer)
    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual bool getIsMounted() const { return mounted_; }
    void setIsMounted(bool mounted);
    void notifyEquipLayerToInfo(const RmsMarketItemInfo* item, const EquipInfo* piece) override;
    void notifyEquipLayerNoInfoToEquipTypeType(EquipTypeType type) override;
    void notifyEquipLayerToStorageId(std::string storageId) override;
    void singleScrollLoad(SingleScrollLayer* strip, engine::Node* cell, int index) override;
    void singleScrollClick(SingleScrollLayer* strip) override;
    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* msg) override;
    virtual void buttonback(engine::Object* sender);
    void gridScrollLoad(GridScrollLayer* grid, engine::Node* cell, int index) override;
    void gridScrollClick(GridScrollLayer* grid) override;
    void gridScrollBegin(GridScrollLayer* grid) override;
    void gridScrollMove(GridScrollLayer* grid) override;
    EquipLayer* getEquipLayer() override { return equipLayer_; }

    void setSelectGenarl(int generalId) override;
    void loadSingleScroll();
    void loadEquipInfo(const RmsMarketItemInfo* item, const EquipInfo* piece);
    void loadMountedInfo();
    // The success effect of a strengthening that rose n levels.
    void playUpgradeEffect(int n);
    void btnMount(engine::Object* sender);
    void btnBackToPot(engine::Object* sender);
    void UpMoveStopCallBack(engine::Node* sender);

    SingleScrollLayer* getStrip() const { return strip_; }
    engine::Node* getPanel() const { return panel_; }
    GridScrollLayer* getGemGrid() const { return grid_; }
    CCButton* getMountButton() const { return mount_; }
    CCModalLayer* getGemPopup() const { return gemPopup_; }
    const std::string& getStorageId() const { return storageId_; }
    int getSelectedCard() const { return selected_; }
    int getSlotType() const { return slotType_; }

private:
    EquipModel* window() const;
    const CardInfo* shownCard() const;
    // Storage gem or mounted gem at grid index i: item id, count, mounted.
    bool gemAt(int i, int* itemId, int* count, bool* mounted) const;
    void showCard(int index);
    void refuse(const std::string& message);
    void guideStep130();
    void sendCards();

    SingleScrollLayer* strip_ = nullptr;
    EquipLayer* equipLayer_ = nullptr;
    engine::Node* panel_ = nullptr;
    GridScrollLayer* grid_ = nullptr;
    CCButton* mount_ = nullptr;
    CCModalLayer* gemPopup_ = nullptr;
    bool mounted_ = false;
    std::string storageId_;
    int slotType_ = 0;
    int pendingGem_ = 0;
    int selected_ = 0;
    ReplyGate gate_{this};
};
