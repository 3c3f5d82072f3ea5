#pragma once
#include <string>

#include "engine/core/Layer.h"
#include "game/GameUI/common/EquipTypeType.h"
#include "game/GameUI/common/HeroCardLayer.h"

struct CardInfo;
struct EquipInfo;
struct RmsMarketItemInfo;
struct SkillInfo;
class EquipLayer;
class SingleGridAnimateOfMovingAround;

// What an equipment slot card reports. The pointers are valid during the
// call only: a host keeps ids, never them.
class EquipLayerDelegate {
public:
    virtual ~EquipLayerDelegate() = default;
    // A worn equipment piece was touched.
    virtual void notifyEquipLayerToInfo(const RmsMarketItemInfo* /*item*/, const EquipInfo* /*piece*/) {}
    // A worn manual was touched (type 11 to 14).
    virtual void notifyEquipLayerToInfo(const SkillInfo* /*manual*/, EquipTypeType /*type*/) {}
    // The storage id of the touched piece or manual, just before one of the two above.
    virtual void notifyEquipLayerToStorageId(std::string /*storageId*/) {}
    // An empty slot was touched.
    virtual void notifyEquipLayerNoInfoToEquipTypeType(EquipTypeType /*type*/) {}
    // The hero card was touched.
    virtual void notifyEquipLayerToHeroCard() {}
};

// A window content that shows a hero on an equipment slot card: the hero
// list hands a touched piece over to it (the same hero, the same slot).
class EquipLayerHost {
public:
    virtual ~EquipLayerHost() = default;
    virtual void setSelectGenarl(int generalId) = 0;
    virtual EquipLayer* getEquipLayer() = 0;
};

// One hero card with the pieces it wears: four equipment slots (types 1, 2,
// 4 and 7 from the top) and four manual slots (reported as 11 to 14), either
// kind switchable off. It keeps the card's slot id and finds the card in
// the current card list at each use, so a reply that refills the list
// leaves nothing dangling. It sends nothing itself.
class EquipLayer : public engine::Layer, public HeroCardLayerDelegate {
public:
    static constexpr int kSlots = 8;
    static constexpr int kEquipSlots = 4;
    static constexpr int kTagSlotButton = 52000;
    static constexpr int kTagHeroCard = 52100;
    static constexpr int kTagSlotContent = 52110;
    static constexpr int kManualTypeBase = 10;  // manual slot m is type m + 10
    static constexpr float kSlotScale = 0.9f;

    ENGINE_CREATE_FUNC(EquipLayer)
    ~EquipLayer() override;
    bool init() override;

    virtual EquipLayerDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(EquipLayerDelegate* d) { delegate_ = d; }
    // The shown card as the card list holds it now, or null.
    virtual CardInfo* getCardInfo() const;
    virtual void setCardInfo(CardInfo* card);
    virtual int getSelectedIndex() const { return selectedIndex_; }
    virtual bool getShowEquip() const { return showEquip_; }
    virtual void setShowEquip(bool v) { showEquip_ = v; }
    virtual bool getShowMethod() const { return showMethod_; }
    virtual void setShowMethod(bool v) { showMethod_ = v; }
    virtual bool getShowSelecteEffect() const { return showSelecteEffect_; }
    virtual void setShowSelecteEffect(bool v) { showSelecteEffect_ = v; }
    virtual void initLoad(CardInfo* card, bool showEquip, bool showMethod);
    virtual void removeCard();
    virtual void ButtonBack(engine::Object* sender);
    void clickHeroCard(engine::Node* card) override;
    // As a touch on slot button i; nothing without such a button.
    void setSelectedIndex(int i);

    // The slot type of equipment slot e (0 to 3), 0 for another index.
    static EquipTypeType slotType(int e);
    // The first piece of the card whose definition has the slot type; the
    // search ends at the first piece without a market item. Null when none.
    static EquipInfo* findPiece(CardInfo& card, EquipTypeType type, const RmsMarketItemInfo** item = nullptr);
    engine::Point slotPosition(int i) const;
    engine::Node* slotButton(int i) const;
    engine::Node* slotContent(int i) const { return getChildByTag(kTagSlotContent + i); }
    engine::Node* selectionMarker() const;

private:
    void loadEquipSlot(CardInfo& card, int e);
    void loadManualSlot(CardInfo& card, int m, int position);
    void loadHeroCard(CardInfo& card);
    void newMarker();

    EquipLayerDelegate* delegate_ = nullptr;
    int16_t cardId_ = 0;
    bool hasCard_ = false;
    int selectedIndex_ = -1;
    bool selecting_ = false;  // a slot chosen by the host, not touched
    bool showEquip_ = false;
    bool showMethod_ = false;
    bool showSelecteEffect_ = true;
    SingleGridAnimateOfMovingAround* marker_ = nullptr;  // retained
};
