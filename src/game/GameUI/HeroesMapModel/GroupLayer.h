#pragma once
#include <string>

#include "engine/core/Node.h"
#include "game/GameUI/common/HeroCardLayer.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/data/HeroesMapData.h"
#include "net/CmdHandleDelegate.h"

class TabModelLayer;

// The members of one collection group as cards in a window of its own:
// owned members in colour and touchable, missing ones as grey copies. It
// keeps a copy of its group.
class GroupLayer : public engine::Node,
                   public CmdHandleDelegate,
                   public ItemInfoLayerDelegate,
                   public HeroCardLayerDelegate {
public:
    static constexpr int kPerRow = 5;

    // The window of a group.
    static GroupLayer* create(const HeroesMapInfo& group);
    static GroupLayer* create();
    bool init() override;
    // Keeps a copy of the group and builds its cards.
    void setMapInfo(const HeroesMapInfo& group);
    // The window of its own that holds it (once).
    void openWindow();

    void clickHeroCard(engine::Node* card) override;
    void loadItemCard(HeroCardLayer* card) override;
    std::string loadItemDesc(ItemInfoLayer* popup) override;
    std::string loadTitle() override;
    void initItemBt(ItemInfoLayer*) override {}
    void closeCurModelLayer() override { popup_ = nullptr; }

    const HeroesMapInfo& getGroup() const { return group_; }
    // The cards' container once every member was built, else null.
    engine::Node* getCards() const { return cards_; }
    TabModelLayer* getWindow() const { return window_; }
    ItemInfoLayer* getPopup() const { return popup_; }

    // Dresses a card for a member of the spectrum type; false when a
    // definition is missing.
    static bool dressCard(HeroCardLayer* card, uint16_t type, int memberId, bool owned);
    // A grey copy of a node: its sprites as greyscale sprites, every other
    // node an empty node at the same place.
    static engine::Node* renderGrayLayer(engine::Node* node);

private:
    void loadGroup();

    HeroesMapInfo group_;
    int memberId_ = 0;
    engine::Node* cards_ = nullptr;
    TabModelLayer* window_ = nullptr;
    ItemInfoLayer* popup_ = nullptr;
};
