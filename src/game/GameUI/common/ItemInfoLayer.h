#pragma once
#include <string>
#include <vector>

#include "CCKit/CCModalLayer.h"
#include "engine/core/Node.h"

class CCButton;
class HeroCardLayer;
class ItemInfoLayer;

class ItemInfoLayerDelegate {
public:
    virtual ~ItemInfoLayerDelegate() = default;
    virtual void loadItemCard(HeroCardLayer*) {}
    virtual std::string loadItemDesc(ItemInfoLayer*) { return std::string(); }
    // Creates the buttons and hands them to loadItemBt.
    virtual void initItemBt(ItemInfoLayer*) {}
    virtual void closeCurModelLayer() {}
    virtual std::string loadTitle() { return std::string(); }
};

// The popup that shows one item, hero, equipment piece or skill in its own
// modal layer: title bar, close button, a hero card on the left, the
// description and a column of the opener's buttons on the right.
class ItemInfoLayer : public engine::Node, public CCModalLayerDelegate {
public:
    ENGINE_CREATE_FUNC(ItemInfoLayer)
    bool init() override;

    virtual ItemInfoLayerDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(ItemInfoLayerDelegate* d) { delegate_ = d; }
    virtual int getItemSeprate() const { return itemSeprate_; }
    virtual void setItemSeprate(int v) { itemSeprate_ = v; }

    void setItemIndex();
    void loadItemBt(const std::vector<CCButton*>& buttons);
    void loadItemBt(CCButton* button);
    void closeCallBack(engine::Object* sender);
    void closeSecModelLayer();

    CCModalLayer* getModalLayer() const { return modalLayer_; }
    HeroCardLayer* getCard() const { return card_; }
    int getCursorY() const { return cursorY_; }

private:
    CCModalLayer* modalLayer_ = nullptr;
    HeroCardLayer* card_ = nullptr;
    int leftX_ = 120;
    int rightX_ = 254;
    int cursorY_ = 0;
    int itemSeprate_ = 20;
    ItemInfoLayerDelegate* delegate_ = nullptr;
};

// A popup a window holds while it is open: opened for delegate into *held
// (retained) unless one is held, and let go at once when it shows nothing.
void openHeldItemPopup(ItemInfoLayerDelegate* delegate, ItemInfoLayer** held);
// Lets go of a held popup that has closed itself.
void forgetHeldItemPopup(ItemInfoLayer** held);
