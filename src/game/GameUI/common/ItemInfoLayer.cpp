/*
 * Builds an item popup inside a modal layer and fills it by asking a delegate for title, card,
 * description and buttons. setItemIndex does the whole build from top to bottom, with cursorY_ as
 * the falling upper limit, so the delegate must be set before it. Closing dismisses the modal
 * layer and then tells the delegate. The two free functions keep an extra reference for an opener,
 * which has to let go after the popup closes.
 */
#include "game/GameUI/common/ItemInfoLayer.h"

#include <cmath>

#include "CCKit/CCButton.h"
#include "CCKit/DecoratedBox.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/HeroCardLayer.h"

using namespace engine;

bool ItemInfoLayer::init() {
    if (!Node::init()) return false;
    modalLayer_ = nullptr;
    card_ = nullptr;
    leftX_ = rightX_ = cursorY_ = 0;
    itemSeprate_ = 20;
    return true;
}

// Works once: without the panel picture, or with a modal layer already there, it returns before
// changing anything.
void ItemInfoLayer::setItemIndex() {
    Sprite* panel = getCCSprite(FIT_STR("1006", "png").c_str(), nullptr);
    if (!panel || modalLayer_) return;
    const Size p = panel->getContentSize();
    const float w = p.width, h = p.height;
    modalLayer_ = new CCModalLayer(Rect(0, 0, w, h));
    modalLayer_->setTouchEnabled(true);
    modalLayer_->show(false);
    modalLayer_->addChild(this, 0);
    panel->setPosition(w / 2, h / 2);
    addChild(panel);
    setContentSize(p);
    cursorY_ = static_cast<int>(h - 10);

    if (Sprite* bar = getCCSprite(FIT_STR("1008", "png").c_str(), nullptr)) {
        const float th = bar->getContentSize().height;
        const Point at(w / 2, cursorY_ - th / 2);
        bar->setPosition(at);
        addChild(bar);
        if (delegate_) {
            LabelTTF* title = LabelTTF::create(delegate_->loadTitle(), "STLiti", 20);
            title->setColor({0, 150, 0});
            title->setPosition(at);
            addChild(title);
        }
        cursorY_ = static_cast<int>(cursorY_ - th);
    }

    CCButton* close = getButton(this, sel(&ItemInfoLayer::closeCallBack), FIT_STR("20201", "png").c_str(),
                                FIT_STR("20202", "png").c_str(), nullptr, nullptr, nullptr, -128, "STLiti", 16, false);
    if (close && close->getContentSize().width > 0) {
        const Size b = close->getContentSize();
        close->setPosition(static_cast<float>(w - b.width * 0.5 - 8), static_cast<float>(h - b.height * 0.5 - 8));
        addChild(close);
    }

    leftX_ = 120;
    rightX_ = 254;
    // With a panel 300 high and a title bar 30 high, cursorY_ goes 290, 260, 250.
    cursorY_ -= 10;

    if (delegate_) {
        if (!card_) {
            card_ = HeroCardLayer::create();
            card_->setScale(0.8f);
            card_->setPosition(0, 0);
            addChild(card_);
        }
        delegate_->loadItemCard(card_);
    }

    for (int x : {leftX_, rightX_}) {
        DecoratedBox* box = DecoratedBox::decoratedBoxWithFile(FIT_STR("7031", "png").c_str(), 3, cursorY_);
        if (!box) continue;
        box->setPosition(x, cursorY_ / 2 + 10);
        addChild(box);
    }

    if (!delegate_) return;
    const std::string desc = delegate_->loadItemDesc(this);
    // Leaves 4 on each side between the two columns: 254 - 120 - 8 = 126 wide.
    LabelTTF* text = getLabel(desc.c_str(), nullptr, "Arial", 12,
                              Size(rightX_ - leftX_ - 8, cursorY_ + 12), gl::TextHAlign::Left);
    if (text) {
        text->setColor({0, 0, 0});
        text->setAnchorPoint(Point(0, 1));
        text->setPosition(leftX_ + 4, cursorY_ + 4);
        addChild(text);
    }
    // Comes last because the delegate answers through loadItemBt, which needs rightX_ and the
    // content size.
    delegate_->initItemBt(this);
}

// Centres the buttons between rightX_ and the right edge less 4: a width of 400 gives 71 + 254 =
// 325. They stack upwards from 10; with height 40 and spacing 20 the centres are 30, 90 and 150.
// Heights should match, since each button's place is worked out from its own height. A null entry
// leaves its slot empty.
void ItemInfoLayer::loadItemBt(const std::vector<CCButton*>& buttons) {
    const int x = static_cast<int>(getContentSize().width - rightX_ - 4) / 2 + rightX_;
    for (size_t i = 0; i < buttons.size(); ++i) {
        CCButton* b = buttons[i];
        if (!b) continue;
        const float bh = b->getContentSize().height;
        b->setPosition(x, i * (itemSeprate_ + bh) + 10 + bh * 0.5f);
        if (!b->getParent()) addChild(b);
    }
}

void ItemInfoLayer::loadItemBt(CCButton* button) { loadItemBt(std::vector<CCButton*>{button}); }

void ItemInfoLayer::closeCallBack(Object*) { closeSecModelLayer(); }

void ItemInfoLayer::closeSecModelLayer() {
    RetainGuard<ItemInfoLayer> keep(this);  // the modal layer holds the popup
    if (modalLayer_) {
        CCModalLayer* layer = modalLayer_;
        // Cleared before the dismissal, so a nested close cannot dismiss the layer twice.
        modalLayer_ = nullptr;
        layer->dimiss(0.1f);
    }
    if (delegate_) delegate_->closeCurModelLayer();
}

void openHeldItemPopup(ItemInfoLayerDelegate* delegate, ItemInfoLayer** held) {
    if (!held || *held) return;
    ItemInfoLayer* layer = ItemInfoLayer::create();
    if (!layer) return;
    *held = layer;
    // This reference is the opener's own; forgetHeldItemPopup gives it back.
    layer->retain();
    layer->setDelegate(delegate);
    layer->setItemIndex();
    if (!layer->getModalLayer()) forgetHeldItemPopup(held);
}

void forgetHeldItemPopup(ItemInfoLayer** held) {
    ItemInfoLayer* layer = held ? *held : nullptr;
    if (!layer) return;
    *held = nullptr;
    // The popup may outlive this call in its modal layer, so it must no longer reach the delegate.
    layer->setDelegate(nullptr);
    layer->release();
}
