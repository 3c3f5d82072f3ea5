/*
 * Fills the tab from the cached hero list and turns its buttons into requests. Reply 1710 rebuilds
 * the strip through loadSingleScroll, which hands the selected hero to the hero card by way of
 * singleScrollClick. The card reports the slot through the notifyEquipLayer callbacks, and these
 * redraw the panel and record the slot and storage id that btnBack sends later. Nothing is changed
 * locally after a request: an accepted 1701 or a finished levelling asks for 1710 again, and the
 * tab is redrawn from that reply.
 */
#include "game/GameUI/MethodModel/MethodUpgradeLayer.h"

#include "CCKit/CCButton.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/MethodUpLayer/MethodUpLayer.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/PotModel/PotModel.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/Card1012Data.h"
#include "game/data/RMSAction7029.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/RmsSkillData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr ccColor3B kCaption{184, 60, 35};
constexpr ccColor3B kHint{94, 48, 13};
constexpr float kPanelTop = 190;

// Climbs from the node itself through its parents and returns the nearest tab window, or null when
// the node is in none.
TabModelLayer* windowOf(Node* node) {
    for (Node* n = node; n; n = n->getParent())
        if (auto* w = dynamic_cast<TabModelLayer*>(n)) return w;
    return nullptr;
}

}  // namespace

MethodUpgradeLayer* MethodUpgradeLayer::create() {
    return createWithInit(new MethodUpgradeLayer(), [](MethodUpgradeLayer* l) { return l->init(); });
}

// Fails only when the base layer does. The hero card and the strip may be missing afterwards, so
// their later uses test for null. The card stays hidden until singleScrollClick has a hero to show
// in it.
bool MethodUpgradeLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::instance()->getWinSize();
    addBox(this, "1010", Size(win.width - 4, 210), {Point(win.width / 2, 107)});
    equip_ = EquipLayer::create();
    if (equip_) {
        equip_->setPosition(10, 5);
        equip_->setDelegate(this);
        equip_->setVisible(false);
        addChild(equip_, 1);
    }
    strip_ = SingleScrollLayer::create();
    if (strip_) {
        strip_->setDelegate(this);
        strip_->setIsHasFrame(false);
        strip_->setShowRect(Rect(6, 214, win.width - 12, 56));
        addChild(strip_, 2);
    }
    // The box and panel_ share one size and one bottom right corner, so positions inside panel_
    // match the box drawn behind it. They are separate nodes so that clearPanel can remove all the
    // contents and leave the background standing.
    const Size ps(0.54f * win.width, win.height - 120);
    addBox(this, "1009", ps, {Point(win.width - 6, 7), {1, 0}});
    panel_ = Node::create();
    panel_->setAnchorPoint(Point(1, 0));
    panel_->setContentSize(ps);
    panel_->setPosition(win.width - 6, 7);
    addChild(panel_, 2);
    return true;
}

void MethodUpgradeLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
}

void MethodUpgradeLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

// A successful 1701 does not touch the screen itself. It only asks for 1710, and the branch for
// that reply does the redraw.
void MethodUpgradeLayer::cmdHandle(ByteArray* msg) {
    // Another window over this one (a picker, the levelling) handles these itself.
    if (!msg || !TabModelLayer::isShownOnTop(this)) return;
    if (msg->cmd == 1710) {
        loadSingleScroll();
        // The guide step is ended and reported only when the hero data carries a positive short2
        // and a guide is already open; none is created here.
        if (Card1012Data::instance()->short2 > 0)
            if (NewbieGuideLayer* guide = NewbieGuideLayer::existing()) {
                guide->setCurIsEnd(true);
                GameAction::Instance()->Action1071(5, kGuide);
            }
    } else if (msg->cmd == 1701) {
        ReplyReader r(msg);
        const ReplyResult result = r.result();
        if (result.ok()) GameAction::Instance()->ActionRequest(1710);
        // The message is shown for a refusal and for a success alike.
        toast(result.message);
    }
}

// The pointer leads into the shared card list, so use it at once and do not keep it across a reply
// that may refill the list.
const CardInfo* MethodUpgradeLayer::shownCard() const {
    const auto& cards = Card1012Data::instance()->cards;
    if (selectedCard_ < 0 || selectedCard_ >= static_cast<int>(cards.size())) return nullptr;
    return &cards[static_cast<size_t>(selectedCard_)];
}

void MethodUpgradeLayer::loadSingleScroll() {
    if (!strip_) return;
    const int n = static_cast<int>(Card1012Data::instance()->cards.size());
    // Keeps the selection inside a list that may have shrunk: with 3 heroes left, an index of 5
    // becomes 2. An empty list gives -1 here, which the next check lifts to 0.
    if (selectedCard_ >= n) selectedCard_ = n - 1;
    if (selectedCard_ < 0) selectedCard_ = 0;
    strip_->setSelectIndex(selectedCard_);
    strip_->loadSingleScroll(n, kSingleChooseFrame, false);
    if (n == 0) {
        if (equip_) equip_->setVisible(false);
        clearPanel();
        return;
    }
    // Called by hand so that the hero card is loaded with fresh data even when the selected index
    // has not changed.
    singleScrollClick(strip_);
}

void MethodUpgradeLayer::singleScrollLoad(SingleScrollLayer*, Node* button, int index) {
    const auto& cards = Card1012Data::instance()->cards;
    // The strip asks by index, so an index the current card list does not cover leaves the button
    // empty.
    if (!button || index < 0 || index >= static_cast<int>(cards.size())) return;
    const CardInfo& c = cards[static_cast<size_t>(index)];
    if (Sprite* head = getHeadCCSprite(c.headImage.c_str(), c.generalId, false, 0, 0)) {
        button->setContentSize(head->getContentSize());
        head->setPosition(0, 0);
        button->addChild(head);
    }
}

void MethodUpgradeLayer::singleScrollClick(SingleScrollLayer* strip) {
    // A null strip selects the first hero. The range check below still matters, as the list can be
    // empty.
    selectedCard_ = strip ? strip->getSelectIndex() : 0;
    auto& cards = Card1012Data::instance()->cards;
    if (!equip_ || selectedCard_ < 0 || selectedCard_ >= static_cast<int>(cards.size())) return;
    equip_->initLoad(&cards[static_cast<size_t>(selectedCard_)], false, true);
    // The slot index is read back from the card and set again once the new hero is loaded, so no
    // slot number has to be kept in this layer for it.
    equip_->setSelectedIndex(equip_->getSelectedIndex());
    equip_->setVisible(true);
}

// An id that no hero has falls back to the first hero. The loop does not stop at a match, so the
// last of several equal ids would win.
void MethodUpgradeLayer::setSelectGenarl(int heroDefinitionId) {
    const auto& cards = Card1012Data::instance()->cards;
    selectedCard_ = 0;
    for (size_t i = 0; i < cards.size(); ++i)
        if (cards[i].generalId == heroDefinitionId) selectedCard_ = static_cast<int>(i);
    loadSingleScroll();
}

void MethodUpgradeLayer::setSelectedIndex(int slot) {
    // Slots count from 1 for callers and from 0 in the hero card, so slot 3 becomes index 2.
    // Anything outside 1 to 4 is ignored.
    if (equip_ && slot >= 1 && slot <= 4) equip_->setSelectedIndex(slot - 1);
}

void MethodUpgradeLayer::clearPanel() {
    if (panel_) panel_->removeAllChildren();
}

// The slot is recorded before anything can return, because replacing a manual sends it. The
// storage id arrives by its own callback, notifyEquipLayerToStorageId. A null skill, or one whose
// item is not in the catalogue, leaves the panel empty and without buttons.
void MethodUpgradeLayer::notifyEquipLayerToInfo(const SkillInfo* skill, EquipTypeType slotType) {
    chosenSlot_ = static_cast<int16_t>(slotType - kSlotTypeBase);
    const RmsMarketItemInfo* item = skill ? RmsMarketItemData::instance()->getRmsMarketItemInfo(skill->int1) : nullptr;
    if (!item) {
        clearPanel();
        return;
    }
    loadSkillInfo(*item, *skill);
}

void MethodUpgradeLayer::notifyEquipLayerNoInfoToEquipTypeType(EquipTypeType slotType) {
    chosenSlot_ = static_cast<int16_t>(slotType - kSlotTypeBase);
    storageId_.clear();  // nothing worn here
    clearPanel();
    if (!panel_) return;
    const Size ps = panel_->getContentSize();
    addLabel(panel_, CCLocalizedString("DESC_OF_WUGONG"), "Arial", 12, kHint, {Point(ps.width / 2, ps.height / 2)},
             0.95f * ps.width, gl::TextHAlign::Center);
    addPanelButton("EQUIPMENTTITLE", kWear, 30, false);
}

// Needs a non-null panel_, which both callers check first. The button is stored under child tag
// 100 + tag, 100 to 103, and panelButton must look it up with the same offset.
CCButton* MethodUpgradeLayer::addPanelButton(const char* key, Button tag, float y, bool disabled) {
    CCButton* b = captionButton(this, sel(&MethodUpgradeLayer::btnBack), key, "20301", "20302", "20303");
    if (!b) return nullptr;
    b->setButtonTagVal(tag);
    // Measures from the panel's right edge: a button 100 wide is placed 52 to the left of it.
    b->setPosition(panel_->getContentSize().width - 0.52f * b->getContentSize().width, y);
    b->setDisable(disabled);
    panel_->addChild(b, 2, 100 + tag);
    return b;
}

CCButton* MethodUpgradeLayer::panelButton(Button tag) const {
    return panel_ ? dynamic_cast<CCButton*>(panel_->getChildByTag(100 + tag)) : nullptr;
}

void MethodUpgradeLayer::loadSkillInfo(const RmsMarketItemInfo& item, const SkillInfo& skill) {
    clearPanel();
    if (!panel_) return;
    // x is the line the texts align to. It moves right of the item frame when that picture loads.
    // Captions are anchored by their right edge and end at x, while their values start there.
    float x = 10;
    if (Sprite* frame = addPicture(panel_, "20101", {Point(10, kPanelTop), {0, 1}})) {
        const Size fs = frame->getContentSize();
        if (Sprite* icon = getShopCCSprite(item.icon.c_str(), item.id, false, item.quality)) {
            icon->setPosition(fs.width / 2, fs.height / 2);
            frame->addChild(icon);
        }
        x = 10 + fs.width + 2;
    }
    addLabel(panel_, strFormat("%s LV%d", item.name.c_str(), skill.level), "Arial", 12, kBlack,
             {Point(x, kPanelTop), {0, 1}});
    const RmsSkillData* levels = RmsSkillData::instance();
    const RmsSkillInfo* now = levels->getRmsSkillInfoByIdAndLv(skill.methodId, skill.level);
    if (now) {
        addLabel(panel_, now->text1, "Arial", 12, kBlack, {Point(x, 170), {0, 1}});
        addLabel(panel_, now->text2, "Arial", 12, kBlack, {Point(x, 150), {0, 1}});
    }
    addLabel(panel_, CCLocalizedString("GRADE_WITH_COLON"), "Arial", 12, kCaption, {Point(x, 120), {1, 1}});
    if (const MethodInfo* m = RMSAction7029::instance()->getRmsMethodInfoById(static_cast<int16_t>(skill.methodId)))
        if (Sprite* grade = addPicture(panel_, strFormat("200%d", m->kind).c_str(), {Point(x, 114), {0, 0.5f}}))
            grade->setScale(0.8f);
    addLabel(panel_, CCLocalizedString("TITLE_OF_NEXT_LEVEL"), "Arial", 12, kCaption, {Point(x, 90), {1, 1}});
    // No record for the following level means there is nothing to level up to: the next-level
    // values are left out and the upgrade button is disabled.
    const RmsSkillInfo* next = levels->getRmsSkillInfoByIdAndLv(skill.methodId, static_cast<int16_t>(skill.level + 1));
    if (next) {
        addLabel(panel_, next->text1, "Arial", 12, kBlack, {Point(x, 90), {0, 1}});
        addLabel(panel_, next->text2, "Arial", 12, kBlack, {Point(x, 70), {0, 1}});
        addLabel(panel_, CCLocalizedString("UPGOLD"), "Arial", 12, kCaption, {Point(x, 50), {1, 1}});
        // The price of the step is kept in the current level's record, not the next one's, and
        // shows as 0 if that record is missing.
        addLabel(panel_, strFormat("%d", now ? now->int4 : 0), "Arial", 12, kBlack, {Point(x, 50), {0, 1}});
    }
    // A nonzero byte2 blocks both replacing and taking off. Upgrading is judged apart from it, by
    // byte4 and the existence of a next level.
    const bool fixed = skill.byte2 != 0;
    addPanelButton("UPGRADE", kUpgrade, 110, !next || skill.byte4 == 0);
    addPanelButton("REPLACE", kReplace, 70, fixed);
    addPanelButton("TO_UNLOAC", kTakeOff, 30, fixed);
}

void MethodUpgradeLayer::btnBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const CardInfo* card = shownCard();
    // Every action below needs the hero's card id, so without a shown card the press does nothing.
    if (!b || !card) return;
    const auto cardBit = static_cast<uint8_t>(card->cardId);
    switch (b->getButtonTagVal()) {
        case kUpgrade:
            if (MethodUpLayer* levelling = MethodUpLayer::create(storageId_)) {
                // The levelling window gets two ways back. Its Back button calls levelled, if an
                // attempt was accepted, and keeps this window open; closing it otherwise closes
                // this window too.
                levelling->setWindowToClose(windowOf(this));
                levelling->setTarget(this);
                levelling->setSelecter(sel(&MethodUpgradeLayer::levelled));
            }
            break;
        case kReplace: PotModel::enterPotModelMethod(cardBit, chosenSlot_, kPotEntranceManualWorn); break;
        case kTakeOff: GameAction::Instance()->Action1701(cardBit, 0, storageId_.c_str()); break;
        case kWear: PotModel::enterPotModelMethod(cardBit, chosenSlot_, kPotEntranceManualEmpty); break;
        default: break;
    }
}

// The cached hero data still holds the old level, so it is asked for again.
void MethodUpgradeLayer::levelled(Object*) {
    GameAction::Instance()->ActionRequest(1710);
}
