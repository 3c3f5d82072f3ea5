/*
 * Draws a hero card between two columns of slot buttons and reports touches on them to the
 * delegate. init makes the eight buttons once; initLoad then sets which kinds show, remembers the
 * card's id, and replaces the contents, the hero card and the marker. Contents lie over the
 * buttons under their own tags, so a slot number finds both. A touch and a choice by the host both
 * end in ButtonBack, which moves the marker and looks the card up again by id before it calls the
 * delegate.
 */
#include "game/GameUI/HeroModel/EquipLayer.h"

#include "CCKit/CCButton.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/Card1012Data.h"
#include "game/data/EquipData.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RMSAction7028.h"
#include "game/data/RmsMarketItemData.h"

using namespace engine;
namespace wp = window_parts;

namespace {

constexpr EquipTypeType kSlotTypes[EquipLayer::kEquipSlots] = {1, 2, 4, 7};
constexpr float kWidth = 240;
constexpr float kColumnWidth = 50;
constexpr float kLeftX = 25;
constexpr float kRightX = 215;
constexpr float kCardX = 120;
constexpr short kGuideFirstSlot = 120;
constexpr short kGuideEmptySlot = 1050;

// A badge on a manual icon: the text on a "2000" box turned on its side.
void addBadge(Node* icon, const char* key, float y) {
    LabelTTF* text = getLabel(CCLocalizedString(key), nullptr, "Arial", 10, Size(), gl::TextHAlign::Center);
    if (!text) return;
    text->setColor(wp::kYellow);
    // The box is made 16 wide and length high, then turned, so length becomes its width on screen.
    // A text 20 wide gives a length of 32 and a centre at x 16, which puts the badge's left end on
    // the icon's left edge; short texts keep at least 16.
    const float length = std::max(16.0f, text->getContentSize().width + 12);
    if (NineSliceSprite* box = NineSliceSprite::create(FIT_STR("2000", "png"), Size(16, length))) {
        box->setRotation(90);
        box->setPosition(length / 2, y);
        icon->addChild(box, 1);
    }
    text->setPosition(length / 2, y);
    icon->addChild(text, 2);
}

}  // namespace

EquipLayer::~EquipLayer() {
    // The marker has a reference of its own besides its parent's, so it must be given back here
    // even when no slot holds the marker.
    if (marker_) marker_->release();
}

bool EquipLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::instance()->getWinSize();
    setContentSize(Size(kWidth, win.height - 120));
    // The buttons live as long as the layer; loading another card only shows or hides them. A
    // button that could not be made leaves a gap, so users of slotButton have to test for null.
    for (int i = 0; i < kSlots; ++i) {
        CCButton* button = getButton(this, sel(&EquipLayer::ButtonBack), FIT_STR("20101", "png").c_str(),
                                     FIT_STR("20101", "png").c_str(), nullptr, nullptr, nullptr,
                                     wp::kButtonPriority, "Arial", 12, false);
        if (!button) continue;
        for (unsigned state : {CCButton::kStateNormal, CCButton::kStatePressed})
            if (Node* image = button->imageForState(state)) image->setScale(kSlotScale);
        // Scaling the images does not change the button's own size, so that is reduced by the same
        // factor to keep it equal to what is drawn.
        const Size s = button->getContentSize();
        button->setContentSize(Size(s.width * kSlotScale, s.height * kSlotScale));
        button->setPosition(slotPosition(i));
        addChild(button, 0, kTagSlotButton + i);
    }
    NewbieGuideLayer* guide = NewbieGuideLayer::existing();
    if (guide && guide->checkGuideIndex(kGuideFirstSlot, 1))
        if (Node* first = slotButton(0))
            guide->setGuideIndex(first->getPosition() + Point(10, 5), first->getContentSize());
    return true;
}

Point EquipLayer::slotPosition(int i) const {
    // Slots 0 to 3 go down the left column and 4 to 7 down the right, 50 apart. Slot 5 is row 1 on
    // the right, at x 215 and y h - 70.
    const float h = getContentSize().height;
    const int row = i % kEquipSlots;
    return Point(i < kEquipSlots ? kLeftX : kRightX, h - 20 - 50 * row);
}

Node* EquipLayer::slotButton(int i) const { return getChildByTag(kTagSlotButton + i); }

Node* EquipLayer::selectionMarker() const { return marker_; }

EquipTypeType EquipLayer::slotType(int e) { return e >= 0 && e < kEquipSlots ? kSlotTypes[e] : 0; }

CardInfo* EquipLayer::getCardInfo() const {
    return hasCard_ ? Card1012Data::instance()->getCardInfoByCardId(cardId_) : nullptr;
}

void EquipLayer::setCardInfo(CardInfo* card) {
    // The flag is kept apart from the id, so that "no card" does not depend on a special id value.
    hasCard_ = card != nullptr;
    cardId_ = card ? card->cardId : 0;
}

EquipInfo* EquipLayer::findPiece(CardInfo& card, EquipTypeType type, const RmsMarketItemInfo** itemOut) {
    for (EquipInfo& piece : card.equips) {
        const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(piece.marketItemId());
        // A piece without a market item ends the search even if a matching one follows. itemOut is
        // written only on a match, so callers set it to null first.
        if (!item) return nullptr;
        if (EquipData::instance()->getEquipInfoFoEquipID(item->linkedId).equipType != type) continue;
        if (itemOut) *itemOut = item;
        return &piece;
    }
    return nullptr;
}

void EquipLayer::initLoad(CardInfo* card, bool showEquip, bool showMethod) {
    // The flags and the card id must be stored before any slot is loaded, because loading an empty
    // slot can run ButtonBack, which reads them.
    showEquip_ = showEquip;
    showMethod_ = showMethod;
    const float h = getContentSize().height;
    // Each kind switched off takes one column of 50 from the width: 240 with both, 190 with one,
    // 140 with none.
    setContentSize(Size(kWidth - kColumnWidth * (!showEquip + !showMethod), h));
    // Gives 8, 4 or 0 visible buttons. A single kind always uses the left column, whichever kind
    // it is.
    const int shown = kEquipSlots * (showEquip + showMethod);
    for (int i = 0; i < kSlots; ++i)
        if (Node* b = slotButton(i)) b->setVisible(i < shown);
    // Contents are found by tag, so the old ones must go before new ones take the same tags.
    removeCard();
    setCardInfo(card);
    if (card) {
        if (showEquip)
            for (int e = 0; e < kEquipSlots; ++e) loadEquipSlot(*card, e);
        // Manuals are numbered from 1. With equipment shown, manual 1 goes to slot 4; without it,
        // to slot 0.
        if (showMethod)
            for (int m = 1; m <= kEquipSlots; ++m) loadManualSlot(*card, m, (showEquip ? kEquipSlots : 0) + m - 1);
        loadHeroCard(*card);
    }
    newMarker();
    // The first load only sets the number; no marker is placed for it and the delegate is not
    // called.
    if (selectedIndex_ == -1) selectedIndex_ = 0;
}

void EquipLayer::loadEquipSlot(CardInfo& card, int e) {
    const Point at = slotPosition(e);
    const RmsMarketItemInfo* item = nullptr;
    if (EquipInfo* piece = findPiece(card, slotType(e), &item)) {
        if (Sprite* icon = getShopCCSprite(item->icon.c_str(), item->id, false, -1)) {
            icon->setScale(kSlotScale);
            icon->setPosition(at);
            addChild(icon, 1, kTagSlotContent + e);
            if (piece->gemId() != 0)
                if (Sprite* mark = picture("9111")) {
                    const Size ms = mark->getContentSize();
                    // Puts the gem mark in the icon's upper left corner, 2 in from both edges.
                    mark->setPosition(ms.width / 2 + 2, icon->getContentSize().height - ms.height / 2 - 2);
                    icon->addChild(mark, 1);
                }
        }
        // A worn piece ends here even when its icon could not be made, so the slot's name appears
        // only where no piece was found.
        return;
    }
    wp::addLabel(this, CCLocalizedString(("EQUIP_NAME_" + std::to_string(e)).c_str()), "Arial", 12, wp::kWhite,
                 {.at = at, .z = 1, .tag = kTagSlotContent + e});
    NewbieGuideLayer* guide = NewbieGuideLayer::existing();
    // During this guide step the empty slot is chosen at once, so the delegate can be called
    // before initLoad has returned. The name label is added first because the marker needs a
    // content node to sit on.
    if (guide && guide->checkGuideIndex(kGuideEmptySlot, 1)) setSelectedIndex(e);
}

void EquipLayer::loadManualSlot(CardInfo& card, int m, int position) {
    const Point at = slotPosition(position);
    const SkillInfo* manual = cardinfo::getSkillInfoByIndex(card, static_cast<int16_t>(m));
    const RmsMarketItemInfo* item =
        manual ? RmsMarketItemData::instance()->getRmsMarketItemInfo(manual->marketItemId()) : nullptr;
    // Only a missing manual gets the text. One whose market item is unknown still asks for an
    // icon, with quality 0.
    if (!manual) {
        wp::addLabel(this, CCLocalizedString("METHOD_OF_SWORD"), "Arial", 12, wp::kWhite,
                     {.at = at, .z = 1, .tag = kTagSlotContent + position});
        return;
    }
    Sprite* icon = getShopCCSprite(item ? item->icon.c_str() : "", 0, true, item ? item->quality : 0);
    if (!icon) return;
    icon->setScale(kSlotScale);
    icon->setPosition(at);
    addChild(icon, 1, kTagSlotContent + position);
    const float ih = icon->getContentSize().height;
    // The talent badge sits near the top and the battle badge near the bottom, so one manual can
    // carry both.
    if (manual->isTalent()) addBadge(icon, "TALENT_METHOD", ih - 10);
    if (manual->methodId == card.battleManualId()) addBadge(icon, "GENERAL_BATTLE", 8);
}

void EquipLayer::loadHeroCard(CardInfo& card) {
    // A card without a hero leaves the middle empty while its slots are still drawn.
    if (card.generalId <= 0) return;
    const GenarlInfo* general = RMSAction7013::instance()->getRmsGenarlInfoById(card.generalId);
    const SoldierInfo* soldier = RMSAction7028::instance()->getRmsSoldierInfoById(card.soldierId());
    if (!general || !soldier) return;
    HeroCardLayer* hero = HeroCardLayer::create();
    if (!hero) return;
    hero->setDelegate(this);
    hero->initBgFrame(static_cast<char>(general->quality), true, true);
    const Size cs = hero->getContentSize();
    // The centre is x 120, halfway between the columns. With both kinds off it moves to 70, the
    // middle of the 140 wide layer; with one kind on, 120 is the middle of what the left column
    // leaves free.
    const float x = kCardX - cs.width / 2 - (!showEquip_ && !showMethod_ ? kColumnWidth : 0);
    hero->setPosition(x, (getContentSize().height - cs.height) / 2);
    hero->loadRoleName(card.name.c_str(), wp::kWhite, true);
    hero->loadRoleHead(soldier->picture.c_str(), false, false, -1);
    hero->loadRoleType(card.heroType());
    hero->loadRoleStar(static_cast<char>(card.stars()));
    hero->loadRoleLv(card.level);
    addChild(hero, 1, kTagHeroCard);
}

void EquipLayer::newMarker() {
    if (marker_) {
        // Detach first, then give up the held reference; the other order could leave the pointer
        // dangling when no parent holds the marker.
        marker_->removeFromParent();
        marker_->release();
    }
    marker_ = SingleGridAnimateOfMovingAround::create();
    if (marker_) marker_->retain();
}

void EquipLayer::removeCard() {
    for (int i = 0; i < kSlots; ++i)
        if (Node* content = slotContent(i)) content->removeFromParent();
    if (Node* hero = getChildByTag(kTagHeroCard)) hero->removeFromParent();
}

void EquipLayer::setSelectedIndex(int i) {
    Node* button = slotButton(i);
    if (!button) return;
    // The flag tells ButtonBack that this is not the player's touch, so the guide's step on the
    // first slot stays open. It covers just this direct call.
    selecting_ = true;
    ButtonBack(button);
    selecting_ = false;
}

void EquipLayer::ButtonBack(Object* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    if (!button || (!showEquip_ && !showMethod_)) return;
    const int index = button->getTag() - kTagSlotButton;
    if (index < 0 || index >= kSlots) return;
    selectedIndex_ = index;
    // A slot without content leaves the marker where it was. The held reference keeps the marker
    // alive between its old parent and the new one.
    if (Node* content = slotContent(index); content && marker_) {
        marker_->removeFromParent();
        marker_->setVisible(showSelecteEffect_);
        const Size cs = content->getContentSize();
        marker_->setPosition(cs.width / 2, cs.height / 2);
        content->addChild(marker_, 5);
    }
    CardInfo* card = getCardInfo();
    if (showEquip_ && index < kEquipSlots) {
        if (!card) return;
        const EquipTypeType type = slotType(index);
        const RmsMarketItemInfo* item = nullptr;
        if (EquipInfo* piece = findPiece(*card, type, &item)) {
            if (!delegate_) return;
            EquipData::copyRmsEquipInfo(*piece, EquipData::instance()->getEquipInfoFoEquipID(item->linkedId));
            // Copies: the delegate may send a request whose reply refills the list.
            const EquipInfo shown = *piece;
            const RmsMarketItemInfo entry = *item;
            // The guide's step on the first slot ends at the player's touch,
            // whatever the slot holds: the piece's details are his to use.
            NewbieGuideLayer* guide = selecting_ ? nullptr : NewbieGuideLayer::existing();
            if (guide && guide->checkGuideIndex(kGuideFirstSlot, 2)) guide->removeCurGuide();
            // The storage id goes out before the details, so a host has it when the second call
            // arrives.
            delegate_->notifyEquipLayerToStorageId(shown.storageId);
            delegate_->notifyEquipLayerToInfo(&entry, &shown);
            return;
        }
        if (!delegate_) return;
        delegate_->notifyEquipLayerNoInfoToEquipTypeType(type);
        NewbieGuideLayer* guide = NewbieGuideLayer::existing();
        if (guide && !guide->checkGuideIndex(kGuideEmptySlot, 2)) guide->removeCurGuide();
        return;
    }
    const int manualIndex = showEquip_ ? index - kEquipSlots : index;
    // For a manual the stored number counts within the manuals: with both kinds shown, button 6 is
    // stored as 2 and reported as type 2 + 1 + 10 = 13.
    selectedIndex_ = manualIndex;
    if (!showMethod_ || !card || manualIndex < 0) return;
    const SkillInfo* manual = cardinfo::getSkillInfoByIndex(*card, static_cast<int16_t>(manualIndex + 1));
    if (!delegate_) return;
    const EquipTypeType type = manualIndex + 1 + kManualTypeBase;
    if (manual) {
        // Copied for the same reason as an equipment piece: the first call to the delegate may
        // already change the card's list.
        const SkillInfo shown = *manual;
        delegate_->notifyEquipLayerToStorageId(shown.storageId());
        delegate_->notifyEquipLayerToInfo(&shown, type);
    } else {
        delegate_->notifyEquipLayerNoInfoToEquipTypeType(type);
    }
}

void EquipLayer::clickHeroCard(Node*) {
    if (delegate_) delegate_->notifyEquipLayerToHeroCard();
}
