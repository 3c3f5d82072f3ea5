#pragma once
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "game/GameUI/HeroModel/EquipLayer.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "net/CmdHandleDelegate.h"

class CCButton;
class TabModelLayer;

// The hero list (prepare for war): the card slots as a strip, the selected
// hero's pieces on an equipment slot card, its description, battle manual,
// attributes and karma, and the popups of worn pieces. Read-only for
// another player's heroes (the profile). It keeps indices and ids only and
// finds the records in the current card list at each use.
class HeroListLayer : public engine::Layer,
                      public CmdHandleDelegate,
                      public SingleScrollLayerDelegate,
                      public EquipLayerDelegate,
                      public ItemInfoLayerDelegate {
public:
    static constexpr int kReplyCards = 1045;
    static constexpr int kReplyWear = 1046;
    static constexpr int kReplyManual = 1701;
    static constexpr int kReplyBattleManual = 1709;
    static constexpr int kReplyGuide = 1071;
    static constexpr int kTagHint = 10086;
    static constexpr int kModuleEquipment = 7;
    static constexpr int kModuleManuals = 68;
    enum ButtonTag { kTagUnload = 1, kTagReplace, kTagStrengthen, kTagUpgrade, kTagBattle };

    ENGINE_CREATE_FUNC(HeroListLayer)
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* msg) override;
    void singleScrollLoad(SingleScrollLayer* strip, engine::Node* cell, int index) override;
    void singleScrollClick(SingleScrollLayer* strip) override;
    void singleScrollBack(SingleScrollLayer*) override {}
    void notifyEquipLayerToInfo(const RmsMarketItemInfo* item, const EquipInfo* piece) override;
    void notifyEquipLayerToInfo(const SkillInfo* manual, EquipTypeType type) override;
    void notifyEquipLayerNoInfoToEquipTypeType(EquipTypeType type) override;
    void notifyEquipLayerToHeroCard() override;
    void loadItemCard(HeroCardLayer* card) override;
    std::string loadItemDesc(ItemInfoLayer* popup) override;
    std::string loadTitle() override;
    void initItemBt(ItemInfoLayer* popup) override;
    void closeCurModelLayer() override;

    // Whose heroes are shown (0: the player's own, editable); another
    // player's get the layer's own panel.
    void setHeroUserID(int userId);
    int getHeroUserID() const { return heroUserId_; }
    void sendAction1045();

    void btnDetailsCallBack(engine::Object* sender);
    void btnCallBack(engine::Object* sender);
    void itemButtonCallBack(engine::Object* sender);

    SingleScrollLayer* getStrip() const { return strip_; }
    EquipLayer* getEquipLayer() const { return equipLayer_; }
    engine::Node* getInfoPanel() const { return info_; }
    engine::Node* getKarmaBox() const { return karmaBox_; }
    ItemInfoLayer* getPopup() const { return popup_; }
    int getSelectedCard() const { return selected_; }
    int cellCount() const { return cellCount_; }
    // The names on the strip's hero cells, left first.
    std::vector<std::string> shownNames() const;

private:
    bool own() const { return heroUserId_ == 0; }
    // The card at a list index, or null.
    static CardInfo* cardAt(int index);
    CardInfo* selectedCard() const { return cardAt(selected_); }
    bool isLord(const CardInfo& card) const;
    void loadHeroList();
    void loadEquipLayer();
    void loadHeroInfo();
    void loadKarma(engine::Node* box, const CardInfo& card);
    void openPopup(int type, const std::string& storageId);
    // The piece or manual the open popup is about, looked up now; null when gone.
    const EquipInfo* popupPiece() const;
    const SkillInfo* popupManual() const;
    void handOver(int moduleId);
    void showResult(ByteArray* reply);

    int heroUserId_ = 0;
    SingleScrollLayer* strip_ = nullptr;
    EquipLayer* equipLayer_ = nullptr;
    engine::Node* info_ = nullptr;
    engine::Node* karmaBox_ = nullptr;
    ItemInfoLayer* popup_ = nullptr;
    int selected_ = 0;
    int reload_ = 0;
    int lastTouched_ = 0;
    int cellCount_ = 0;
    // The popup's slot type (0..10 equipment, 11..14 manual slots), its card
    // slot and the storage id of its piece or manual.
    int popupType_ = 0;
    int16_t popupCardId_ = 0;
    std::string popupStorageId_;
    ReplyGate gate_{this};
};
