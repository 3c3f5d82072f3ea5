/*
 * Holds the product being bought and switches between the payment tabs. Tab layers are made on
 * first show, kept as children and afterwards just hidden or shown, with shown_ naming the visible
 * one. Each layer reads the product back through its window pointer and calls addHeader for the
 * common frame.
 */
#include "game/GameUI/SZPayUIModel/SZPayUIModel.h"

#include "engine/core/Director.h"
#include "engine/render/NineSliceSprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/SZPayUIModel/AllChargeView.h"
#include "game/GameUI/SZPayUIModel/CreditCardLayer.h"
#include "game/GameUI/SZPayUIModel/ZFBChargeView.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/LoginData.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr ccColor3B kAmountColour{169, 107, 86};

}  // namespace

bool SZPayUIModel::init(bool isMonthCard) {
    isMoonCard_ = isMonthCard;
    initWithBg("");
    loadButton(0, true, false);
    // The order matters: tabMenuClick picks the layer by index, 0 for the first title up to 3 for
    // the last.
    for (const char* title : {"PREPAID_CARDS", "PAY_TREASURE", "CREDIT_CARD", "CASH_CARD"}) tabTitles_.push_back(title);
    return true;
}

void SZPayUIModel::addHeader(Node* tab) const {
    const float w = Director::instance()->getWinSize().width;
    addBox(tab, "1010", Size(w - 2, 280), {Point(w / 2, 142)});
    NineSliceSprite* box = addBox(tab, "1009", Size(450, 60), {Point(15, 270), {0, 1}, 1});
    if (!box) return;
    addLabel(box, strFormatChecked(CCLocalizedString("PAY_AMOUNT"), shopPrice_), "Arial", 15, kAmountColour,
             {Point(10, 30), {0, 0}});
    // A month card shows thirty times the value: 10 is displayed as 300.
    addLabel(box, strFormatChecked(CCLocalizedString("PAY_ITEM_INFO"), isMoonCard_ ? shopVal_ * 30 : shopVal_,
                                   LoginData::instance()->passportId),
             "Arial", 15, kBlack, {Point(10, 5), {0, 0}});
}

void SZPayUIModel::closeCallBack(Object* sender) {
    // The card layer exists only once a card tab has been opened, and is told before the base
    // class closes the window.
    if (bank_) bank_->closeWeb();
    TabModelLayer::closeCallBack(sender);
}

void SZPayUIModel::tabMenuClick() {
    const int tab = getCurTab();
    Node* layer = nullptr;
    if (tab == 0) {
        // If creation fails the pointer stays null, no child is added, and the next click tries
        // again.
        if (!cards_ && (cards_ = AllChargeView::create(this))) addChild(cards_);
        layer = cards_;
    } else if (tab == 1) {
        if (!page_ && (page_ = ZFBChargeView::create(this))) addChild(page_);
        layer = page_;
    } else if (tab == 2 || tab == 3) {
        if (!bank_ && (bank_ = CreditCardLayer::create(this))) addChild(bank_);
        layer = bank_;
    }
    if (shown_ && shown_ != layer) shown_->setVisible(false);
    shown_ = layer;
    if (!layer) return;
    layer->setVisible(true);
    // Both card tabs use the same layer, so it is rebuilt on each show, even when moving straight
    // from one to the other.
    if (layer == bank_) bank_->initCreditCard(tab == 2 ? CreditCardLayer::kCredit : CreditCardLayer::kDebit);
}
