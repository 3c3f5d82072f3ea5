/*
 * Lays out one group's members as a grid of cards and answers the popup that opens when an owned
 * card is touched. The create call that takes a group copies it through setMapInfo, which runs
 * loadGroup, and then places the layer in its window. A touch goes to clickHeroCard, which stores
 * the member id before it makes the popup. The popup's title, card and text callbacks read that
 * stored id and the group's type, and look the definitions up again.
 */
#include "game/GameUI/HeroesMapModel/GroupLayer.h"

#include "CCKit/BYGraySprite.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/EquipData.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RMSAction7028.h"
#include "game/data/RMSAction7029.h"
#include "game/data/RmsHeroesMapData.h"
#include "game/data/RmsMarketItemData.h"

using namespace engine;
namespace wp = window_parts;

namespace {

constexpr float kCardScale = 0.64f;
constexpr uint16_t kHeroes = 1;

// The market item that stands for an equipment definition, or null.
const RmsMarketItemInfo* itemOfEquip(int equipId) {
    return RmsMarketItemData::instance()->getRmsMarketItemInfoByItemID(equipId, false);
}

}  // namespace

GroupLayer* GroupLayer::create() {
    // The new object's own reference is either released when init fails or handed to the
    // autorelease pool, so a caller that wants to keep the layer needs a parent or a retain.
    auto* layer = new GroupLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GroupLayer* GroupLayer::create(const HeroesMapInfo& group) {
    GroupLayer* layer = create();
    if (!layer) return nullptr;
    layer->setMapInfo(group);
    layer->openWindow();
    return layer;
}

void GroupLayer::openWindow() {
    // A second call does nothing, since the layer already has the first window as its parent.
    if (window_) return;
    auto* window = new TabModelLayer();  // the window stack's reference
    window->initWithBg("");
    window->loadButton(0, true, false);
    window->setTabIndex(0, Point(), 0, false);
    window->addChild(this, 1);
    window_ = window;
}

bool GroupLayer::init() { return Node::init(); }

void GroupLayer::setMapInfo(const HeroesMapInfo& group) {
    group_ = group;
    // loadGroup adds the box and title anew, so the old children must go first. cards_ pointed at
    // one of them and is cleared here because loadGroup can return before setting it again.
    removeAllChildren();
    cards_ = nullptr;
    loadGroup();
}

// Type 1 is looked up as a general, any other type as equipment. The definitions are checked
// before the card is touched, so a false result leaves it undressed.
bool GroupLayer::dressCard(HeroCardLayer* card, uint16_t type, int memberId, bool owned) {
    if (!card) return false;
    if (type == kHeroes) {
        const GenarlInfo* general = RMSAction7013::instance()->getRmsGenarlInfoById(memberId);
        const SoldierInfo* soldier =
            general ? RMSAction7028::instance()->getRmsSoldierInfoById(static_cast<int16_t>(general->soldierId)) : nullptr;
        // The soldier is required as well, because the head picture and the role type come from it
        // and not from the general.
        if (!general || !soldier) return false;
        card->initBgFrame(static_cast<char>(general->quality), true, owned);
        card->loadRoleHead(soldier->picture.c_str(), false, false, -1);
        card->loadRoleName(general->name.c_str(), wp::kWhite, true);
        card->loadRoleType(soldier->roleType);
        return true;
    }
    const EquipInfo equip = EquipData::instance()->getEquipInfoFoEquipID(memberId);
    // The record comes back by value, so an id of 0 takes the place of a null check.
    if (equip.id == 0) return false;
    const RmsMarketItemInfo* item = itemOfEquip(memberId);
    // Quality and icon come from the market item when there is one, else from the equipment
    // record; the name is taken from the equipment in both cases.
    card->initBgFrame(static_cast<char>(item ? item->quality : equip.byte3), true, owned);
    card->loadRoleHead(item ? item->icon.c_str() : equip.text5.c_str(), false, true, item ? item->id : 0);
    card->loadRoleName(equip.text1.c_str(), wp::kWhite, true);
    return true;
}

void GroupLayer::loadGroup() {
    const Size win = Director::instance()->getWinSize();
    const Size size(win.width - 2, 280);
    setContentSize(size);
    wp::addBox(this, "1010", size, {.at = Point(size.width / 2, size.height / 2), .z = -1});
    // This works out to x = 1 and y = 142 - 140 = 2. It has to precede the title, which subtracts
    // the layer's y to stand at 304 in the parent's coordinates.
    setPosition(win.width / 2 - size.width / 2, 142 - size.height / 2);
    const RmsHeroesMapInfo* def = group_.mapInfo();
    if (!def) return;
    wp::addShadowLabel(this, def->name(), "STLiti", 20, {255, 255, 0}, wp::kBlack,
                       {.at = Point(size.width / 2, 304 - getPositionY()), .z = 2});
    const uint16_t type = static_cast<uint16_t>(group_.mapType);
    Node* cards = Node::create();
    cards->setScale(kCardScale);
    cards->setPosition(20, 20);
    int k = 0;
    for (int32_t member : def->members()) {
        HeroCardLayer* card = HeroCardLayer::create();
        const bool owned = group_.isItemExisted(member);
        // The container has no parent yet, so leaving here drops it with the cards built so far.
        // The box and title stay, and cards_ remains null.
        if (!card || !dressCard(card, type, member, owned)) return;  // one member missing: no cards at all
        card->setTag(member);
        // For k = 7 the column is 2 and the row 1, giving x = 280 and y = 380 - 380 = 0. The
        // container's scale of 0.64 then shrinks the 140 step to 89.6.
        card->setPosition(140.0f * static_cast<float>(k % kPerRow), 380.0f - 190.0f * static_cast<float>(k / kPerRow + 1));
        cards->addChild(card);
        if (owned) {
            card->setDelegate(this);
        } else {
            card->setDelegate(nullptr);
            // The hidden card stays in the container and its grey copy is drawn instead. The copy
            // takes over the card's position, so the card must be placed before this.
            card->setVisible(false);
            if (Node* grey = renderGrayLayer(card)) cards->addChild(grey);
        }
        ++k;
    }
    addChild(cards, 1);
    cards_ = cards;
}

// Works recursively. Visibility is tested for children only, so a hidden card passed in as the
// root still gives a visible copy, while a hidden child is left out with its whole subtree.
Node* GroupLayer::renderGrayLayer(Node* node) {
    if (!node) return nullptr;
    Node* copy = nullptr;
    if (auto* sprite = dynamic_cast<Sprite*>(node); sprite && sprite->getTexture()) {
        BYGraySprite* grey = BYGraySprite::createWithTexture(sprite->getTexture());
        if (grey) {
            // Carries over the part of the texture in use, so a sprite cut from a larger sheet
            // does not show the whole sheet.
            grey->setTextureRect(sprite->getTextureRect());
            grey->setScaleX(sprite->getScaleX());
            grey->setScaleY(sprite->getScaleY());
            copy = grey;
        }
    }
    if (!copy) copy = Node::create();
    copy->setPosition(node->getPosition());
    copy->setAnchorPoint(node->getAnchorPoint());
    copy->setContentSize(node->getContentSize());
    copy->setZOrder(node->getZOrder());
    copy->setVisible(true);
    for (Node* child : each<Node>(node->getChildren()))
        if (child->isVisible())
            if (Node* c = renderGrayLayer(child)) copy->addChild(c, child->getZOrder());
    return copy;
}

void GroupLayer::clickHeroCard(Node* card) {
    // The tag is the member id set in loadGroup. A popup_ that is still set means one is open, and
    // further touches are ignored until closeCurModelLayer clears it.
    if (!card || card->getTag() <= 0 || popup_) return;
    memberId_ = card->getTag();
    popup_ = ItemInfoLayer::create();
    if (!popup_) return;
    popup_->setDelegate(this);
    popup_->setItemIndex();
}

std::string GroupLayer::loadTitle() {
    if (group_.mapType == kHeroes) {
        const GenarlInfo* general = RMSAction7013::instance()->getRmsGenarlInfoById(memberId_);
        return general ? general->name : std::string();
    }
    return EquipData::instance()->getEquipInfoFoEquipID(memberId_).text1;
}

void GroupLayer::loadItemCard(HeroCardLayer* card) {
    if (!card) return;
    // Without a delegate the popup's own card cannot lead back into clickHeroCard. Passing owned
    // as true fits, since missing members' cards have no delegate to open a popup with.
    card->setDelegate(nullptr);
    dressCard(card, static_cast<uint16_t>(group_.mapType), memberId_, true);
}

std::string GroupLayer::loadItemDesc(ItemInfoLayer*) {
    if (group_.mapType == kHeroes) {
        const GenarlInfo* general = RMSAction7013::instance()->getRmsGenarlInfoById(memberId_);
        if (!general) return std::string();
        // A missing method only leaves its name blank, whereas a missing general empties the whole
        // text.
        const MethodInfo* method = RMSAction7029::instance()->getRmsMethodInfoById(general->methodId);
        return strFormatChecked(CCLocalizedString("HERO_DESC_IN_MAP"), general->stat1, general->stat2, general->stat3,
                                general->stat4, method ? method->name : std::string());
    }
    const EquipInfo equip = EquipData::instance()->getEquipInfoFoEquipID(memberId_);
    if (equip.id == 0) return std::string();
    return strFormatChecked(CCLocalizedString("EQUIP_DESC"), equip.text1, equip.short1, equip.text3, equip.text4);
}
