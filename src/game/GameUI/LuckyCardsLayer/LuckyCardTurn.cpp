/*
 * Draws the two sides of a card inside a grid cell and animates the turn between them. loadBack
 * comes first because it gives the cell the size by which the later parts are centred; loadFace
 * then puts a mirrored face beneath the back, and turnOver swaps their depth halfway through. No
 * state is kept here: the parts are found again through their tags in the cell.
 */
#include "game/GameUI/LuckyCardsLayer/LuckyCardTurn.h"

#include <algorithm>
#include <string>

#include "engine/core/ActionCamera.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/LayerColor.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/RmsMarketItemData.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr float kStripHeight = 16;
constexpr float kBadgeWidth = 20;
constexpr float kShortCount = 12;  // counts this wide or less get the shortest badge

}  // namespace

void LuckyCardTurn::loadBack(Node* cell) {
    if (!cell) return;
    Sprite* back = getCCSprite(FIT_STR(kBackPicture, "png").c_str(), nullptr);
    if (!back) return;
    const Size s = back->getContentSize();
    cell->setContentSize(s);
    back->setPosition(s.width / 2, s.height / 2);
    cell->addChild(back, kZBack, kTagBack);
}

Node* LuckyCardTurn::loadFace(Node* cell, int itemId, int count, bool veiled) {
    // Cell, catalogue entry and icon are all checked before anything is added, so a null result
    // leaves the cell as it was.
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(itemId);
    if (!cell || !item) return nullptr;
    Sprite* icon = getShopCCSprite(item->icon.c_str(), itemId, true, item->quality);
    if (!icon) return nullptr;
    const Size cs = cell->getContentSize();
    icon->setPosition(cs.width / 2, cs.height / 2);
    icon->setScaleX(-1);  // the turn mirrors it back
    cell->addChild(icon, kZFace, kTagFace);
    const Size is = icon->getContentSize();

    // The name on a dark strip along the bottom edge.
    LabelTTF* name = addLabel(nullptr, item->name, "Arial", 12, kWhite, {Point(is.width / 2, 0)});
    // The strip is as wide as the icon or as the name plus 4, whichever is more. An icon 50 wide
    // with a name of 70 gives 74, starting at x -12 so that it stays centred.
    const float stripWidth = std::max(is.width, name ? name->getContentSize().width + 4 : 0.0f);
    if (LayerColor* strip = LayerColor::create({0, 0, 0, 128}, stripWidth, kStripHeight)) {
        strip->setPosition(is.width / 2 - stripWidth / 2, -kStripHeight / 2);
        icon->addChild(strip, 1);
    }
    if (name) icon->addChild(name, 2);

    // The count on a badge turned upright at the top right corner.
    LabelTTF* number = addLabel(nullptr, getValueMaxUnit(count, 2), "Arial", 12, kYellow, {Point()});
    const float textWidth = number ? number->getContentSize().width : 0;
    // A count 10 wide gets a badge 20 long, and one 30 wide gets 42.
    const float length = textWidth <= kShortCount ? kBadgeWidth : textWidth + 12;
    // Subtracting half the length keeps the right end 8 beyond the icon's edge, so longer counts
    // grow to the left.
    const Point corner(is.width + 8 - length / 2, is.height - 2);
    // The length is passed as the height, because the rotation by 90 degrees lays it along the
    // horizontal.
    if (NineSliceSprite* badge = NineSliceSprite::create(FIT_STR("2000", "png"), Size(kBadgeWidth, length))) {
        badge->setAnchorPoint(Point(0.5f, 0.5f));
        badge->setRotation(90);
        badge->setPosition(corner);
        icon->addChild(badge, 3);
    }
    if (number) {
        number->setPosition(corner);
        icon->addChild(number, 4);
    }

    if (veiled)
        if (Sprite* veil = addPicture(icon, kBackPicture, {Point(is.width / 2, is.height / 2), {0.5f, 0.5f}, 5})) {
            veil->setColor(kBlack);
            veil->setOpacity(128);
        }
    return icon;
}

// Back and face trade depths 1000 and 100, and the front frame at 999 lands just beneath the face.
void LuckyCardTurn::halfTurn(Node* cell, const char* frontFrame) {
    if (Node* back = cell->getChildByTag(kTagBack)) cell->reorderChild(back, kZBackTurned);
    if (Node* face = cell->getChildByTag(kTagFace)) cell->reorderChild(face, kZFaceTurned);
    if (frontFrame) {
        const Size s = cell->getContentSize();
        addPicture(cell, frontFrame, {Point(s.width / 2, s.height / 2), {0.5f, 0.5f}, kZFront});
    }
}

void LuckyCardTurn::turnOver(Node* cell, const char* frontFrame, Object* target, NodeSelector done) {
    if (!cell) return;
    // Copied because the callback runs a quarter of a second later, when the caller's characters
    // may be gone.
    const std::string front = frontFrame ? frontFrame : "";
    auto* half = CallFuncN::create([front](Node* n) { halfTurn(n, front.empty() ? nullptr : front.c_str()); });
    // Without a target or selector a delay of zero fills the last place, so the sequence has four
    // steps either way.
    FiniteTimeAction* end = target && done ? static_cast<FiniteTimeAction*>(CallFuncN::create(target, done))
                                           : static_cast<FiniteTimeAction*>(DelayTime::create(0));
    // The angle goes from 0 to 90 and then from 90 to 180. At 90 the card is edge-on, which hides
    // the swap; at 180 it is seen from behind, which is why loadFace mirrors the icon.
    cell->runAction(Sequence::create(OrbitCamera::create(kQuarterTurn, 1, 0, 0, 90, 0, 0), half,
                                     OrbitCamera::create(kQuarterTurn, 1, 0, 90, 90, 0, 0), end));
}
