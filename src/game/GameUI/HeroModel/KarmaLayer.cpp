/*
 * Shows one hero card and its karma texts in a modal popup. The layer makes its own modal and adds
 * itself to it, so showing and dismissing go through the modal. Setting a card stores its ids and
 * fills the parts that init built; the record itself is looked up again at each use.
 */
#include "game/GameUI/HeroModel/KarmaLayer.h"

#include "CCKit/CCButton.h"
#include "CCKit/DecoratedBox.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/HeroCardLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/Card1012Data.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RMSAction7028.h"
#include "game/data/RmsHeroMatchData.h"

using namespace engine;
namespace wp = window_parts;

namespace {
const Size kBox(400, 250);
}

KarmaLayer* KarmaLayer::create() {
    auto* layer = new KarmaLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool KarmaLayer::init() {
    if (!Node::init()) return false;
    const Size win = Director::instance()->getWinSize();
    modal_ = new CCModalLayer(Rect(0, 0, win.width, win.height));
    modal_->setTouchEnabled(true);
    modal_->setDelegate(this);
    modal_->show(false);
    wp::addBox(modal_, "1006", kBox, {.at = Point(win.width / 2, win.height / 2)});
    setContentSize(kBox);
    setAnchorPoint(Point(0.5f, 0.5f));
    setPosition(win.width / 2, win.height / 2);
    // The parent here is the modal, so a caller of create must not add the layer to a second
    // parent.
    modal_->addChild(this, 1);
    if (CCButton* close = getButton(this, sel(&KarmaLayer::closeCallBack), FIT_STR("20201", "png").c_str(),
                                    FIT_STR("20202", "png").c_str(), nullptr, nullptr, nullptr, wp::kButtonPriority,
                                    "STLiti", 16, false)) {
        const Size cs = close->getContentSize();
        close->setPosition(kBox.width - 8 - cs.width / 2, kBox.height - 8 - cs.height / 2);
        addChild(close, 2);
    }
    if (Sprite* title = picture("1008")) {
        const Size ts = title->getContentSize();
        title->setPosition(200, kBox.height - ts.height / 2 - 10);
        addChild(title, 1);
        wp::addLabel(title, CCLocalizedString("KARMA_INFO"), "STLiti", 20, {0, 150, 0},
                     {.at = Point(ts.width / 2, ts.height / 2)});
    }
    card_ = HeroCardLayer::create();
    if (card_) {
        card_->setScale(0.8f);
        card_->setPosition(6, 30);
        addChild(card_, 1);
    }
    if (DecoratedBox* divider = DecoratedBox::decoratedBoxWithFile(FIT_STR("7031", "png").c_str(), 0, 210)) {
        divider->setAnchorPoint(Point(0, 0));
        divider->setPosition(132, 10);
        addChild(divider, 1);
    }
    text_ = wp::addLabel(this, "", "Arial", 12, wp::kBlack, {.at = Point(140, 190), .anchor = Point(0, 1), .z = 1},
                         230);
    return true;
}

void KarmaLayer::closeCallBack(Object*) {
    if (modal_) modal_->dimiss(0.1f);
}

// The general id is compared as well because a slot can change hands: if slot 3 was stored with
// general 12 and now holds general 15, the result is null and not the wrong hero.
const CardInfo* KarmaLayer::getCardInfo() const {
    if (!hasCard_) return nullptr;
    const CardInfo* card = Card1012Data::instance()->getCardInfoByCardId(cardId_);
    return card && card->generalId == generalId_ ? card : nullptr;
}

// The ids are copied and the pointer is dropped, so the caller's record may go away afterwards.
// Null clears the stored card, but the parts keep what they last drew, since loadCardInfo returns
// early.
void KarmaLayer::setCardInfo(const CardInfo* card) {
    hasCard_ = card != nullptr;
    cardId_ = card ? card->cardId : 0;
    generalId_ = card ? card->generalId : 0;
    loadCardInfo();
}

void KarmaLayer::loadCardInfo() {
    const CardInfo* card = getCardInfo();
    if (!card) return;
    if (card_) {
        // The frame and role type need the general's record and the head needs the soldier's as
        // well; the name and level come from the card and are set even when both lookups fail.
        if (const GenarlInfo* general = RMSAction7013::instance()->getRmsGenarlInfoById(card->generalId)) {
            card_->initBgFrame(static_cast<char>(general->quality), true, true);
            card_->loadRoleType(card->heroType());
            if (const SoldierInfo* soldier = RMSAction7028::instance()->getRmsSoldierInfoById(card->soldierId()))
                card_->loadRoleHead(soldier->picture.c_str(), false, false, -1);
        }
        card_->loadRoleName(card->name.c_str(), wp::kWhite, true);
        card_->loadRoleLv(card->level);
    }
    // The break goes only between texts: "a" and "b" give "a", a line break, "b". Without a karma
    // record the text stays empty, which wipes that of the previous hero.
    std::string text;
    if (const RmsHeroMatchInfo* karma = RmsHeroMatchData::instance()->getHeroMatchInfoByGeneralId(card->generalId))
        for (const RmsMatchHeroInfo& m : karma->matches) text = text.empty() ? m.text3 : text + "\n" + m.text3;
    if (text_) text_->setString(text);
}
