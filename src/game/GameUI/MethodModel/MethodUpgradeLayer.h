#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Layer.h"
#include "game/GameUI/HeroModel/EquipLayer.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "net/CmdHandleDelegate.h"

class CCButton;
struct CardInfo;
struct SkillInfo;
struct RmsMarketItemInfo;

// The manual window's wearing tab: a strip of the player's heroes, the
// chosen hero's four manual slots and a panel for the chosen slot with the
// buttons to level up, replace, take off or wear a manual. It hears its
// replies (1710, 1701) only while it is shown.
class MethodUpgradeLayer : public engine::Layer,
                           public CmdHandleDelegate,
                           public SingleScrollLayerDelegate,
                           public EquipLayerDelegate,
                           public EquipLayerHost {
public:
    static constexpr int kSlotTypeBase = EquipLayer::kManualTypeBase;  // manual slot types 11..14
    static constexpr short kGuide = 1080;
    enum Button { kUpgrade = 0, kReplace = 1, kTakeOff = 2, kWear = 3 };

    static MethodUpgradeLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    using EquipLayerDelegate::notifyEquipLayerToInfo;
    void notifyEquipLayerToInfo(const SkillInfo* skill, EquipTypeType slotType) override;
    void notifyEquipLayerNoInfoToEquipTypeType(EquipTypeType slotType) override;
    void notifyEquipLayerToStorageId(std::string storageId) override { storageId_ = storageId; }
    void singleScrollLoad(SingleScrollLayer* strip, engine::Node* button, int index) override;
    void singleScrollClick(SingleScrollLayer* strip) override;
    void cmdHandle(ByteArray* msg) override;
    // The hero card with its manual slots.
    EquipLayer* getEquipLayer() override { return equip_; }

    void loadSingleScroll();
    void setSelectGenarl(int heroDefinitionId) override;
    // Chooses manual slot 1..4 on the hero card.
    void setSelectedIndex(int slot);
    void btnBack(engine::Object* sender);
    // Sends 1710, the selector the levelling window calls when it is done.
    void levelled(engine::Object* sender);

    SingleScrollLayer* getStrip() const { return strip_; }
    engine::Node* getPanel() const { return panel_; }
    int getChosenSlot() const { return chosenSlot_; }
    const std::string& getStorageId() const { return storageId_; }
    // The card shown, or null.
    const CardInfo* shownCard() const;
    CCButton* panelButton(Button tag) const;

private:
    void loadSkillInfo(const RmsMarketItemInfo& item, const SkillInfo& skill);
    void clearPanel();
    CCButton* addPanelButton(const char* key, Button tag, float y, bool disabled);

    SingleScrollLayer* strip_ = nullptr;
    EquipLayer* equip_ = nullptr;
    engine::Node* panel_ = nullptr;
    int16_t chosenSlot_ = 1;
    std::string storageId_;
    int selectedCard_ = 0;
};
