/*
 * Shows the heroes that can be fostered, rolls new attribute additions for the selected one and
 * lets the player keep the old or take the new. The state reply builds the parts on its first
 * arrival and redraws them from FosterData; a fostering reply is written into its hero's entry
 * there and the selected hero and the modes are drawn again. selected_ is an index into the hero
 * list and chosen_ one into the mode table, and both are checked against the current sizes before
 * use. The requests go through gate_, and the buttons do nothing while it waits for an answer.
 */
#include "game/GameUI/HeroModel/FosterLayer.h"

#include <algorithm>
#include <vector>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtHTML.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/HeroModel/HeroStrip.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/HeroCardLayer.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/BuildData.h"
#include "game/data/FosterData.h"
#include "game/data/GenarlInfo.h"
#include "game/data/MainCityData.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RMSAction7028.h"
#include "game/data/RmsBuildListData.h"
#include "game/data/RmsFosterModelData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
namespace wp = window_parts;

namespace {

constexpr int kFlowers = 1;
// The operation sent when the player decides on a roll. The operations that make a roll are the
// tags of their own buttons.
constexpr int kOpDecide = 2;
constexpr int kGetKeep = 1;
constexpr int kGetNew = 2;
const Rect& kStripRect = hero_strip::kRect;
const Size& kCellSize = hero_strip::kCellSize;
const Size kAttributeSize(290, 65);
const Size kModeSize(290, 105);

// The markup of a rolled addition against the kept one: blue above, black
// equal, red below.
std::string rolledMarkup(int rolled, int kept) {
    const char* colour = rolled > kept ? "53,63,193" : rolled == kept ? "0,0,0" : "255,0,0";
    return strFormat("<html><t>%d<t/><c>%s<c/><html/>", rolled, colour);
}

// The mark appears from the cap on: with a cap of 30, 29 has none and 30 has it.
std::string fullMark(int addition, int cap) { return addition >= cap ? CCLocalizedString("FULL") : std::string(); }

}  // namespace

bool FosterLayer::init() {
    if (!Layer::init()) return false;
    selected_ = 0;
    chosen_ = 0;
    pending_ = false;
    baseExternal_ = baseInternal_ = baseMethod_ = 0;
    attributes_ = Layer::create();
    modes_ = Layer::create();
    for (Node* part : {attributes_, modes_})
        if (part) addChild(part, 10);
    // The drawing code uses both parts without testing them, so the layer must not come into use
    // without either.
    return attributes_ && modes_;
}

void FosterLayer::onEnter() {
    // LeaveNetCommand in onExit is the counterpart; the two must stay paired.
    IntoDealNetCommand();
    Layer::onEnter();
}

void FosterLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void FosterLayer::sendAction1043() { gate_.send([] { GameAction::Instance()->ActionRequest(kReplyState); }); }

void FosterLayer::sendAction1044(int opType, int getType, int count) {
    // Without a selected hero nothing is sent, and the gate is not touched either.
    const FosterInfo* entry = entryAt(selected_);
    if (!entry) return;
    const int id = entry->id;
    // The lambda refers to this call's parameters and locals, so it must have run by the time send
    // returns. All three numbers are cut to 8 bits.
    gate_.send([&] {
        GameAction::Instance()->Action1044(id, static_cast<uint8_t>(opType), static_cast<uint8_t>(getType),
                                           static_cast<uint8_t>(count));
    });
}

FosterInfo* FosterLayer::entryAt(int index) {
    std::vector<FosterInfo>& list = FosterData::instance()->fosters;
    // The pointer leads into the list itself and is valid only until that list is refilled or
    // resized. Negative and too large indexes give null, as does an empty list.
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<size_t>(index)] : nullptr;
}

CCButton* FosterLayer::button(int tag) const { return dynamic_cast<CCButton*>(getChildByTag(tag)); }

// The price grows with the level of the first building of kBuildingType: a price of 20 at level 3
// costs 60. Buildings without a definition are passed over, and with no such building the cost is
// 0.
int FosterLayer::popularityCost(int price) {
    const RmsBuildListData* list = RmsBuildListData::instance();
    for (const BuildInfo& b : BuildData::instance()->builds) {
        const RmsBuildListInfo* def = list->getRmsBuildListInfoById(b.buildListId);
        if (def && def->typeId == kBuildingType) return price * b.level;
    }
    return 0;
}

// ------------------------------------------------------------------ replies

void FosterLayer::notifyResponseState(ByteArray* msg) { gate_.failed(msg); }

void FosterLayer::cmdHandle(ByteArray* reply) {
    if (!reply) return;
    const int id = reply->cmd;
    if (id != kReplyState && id != kReplyFoster) return;
    // Fostering answers are this tab's even while it is hidden.
    gate_.hear(reply);
    if (id == kReplyState) {
        // The body is not read here. The layout comes from FosterData, which must hold the new
        // list by this time.
        loadFosterLayer();
        return;
    }
    // The modes are drawn again as well, since the reply may have changed a free count shown in
    // their titles.
    if (readFoster(reply)) {
        drawSelected();
        loadFosterModel();
    }
}

// A success is written into its hero's entry; a refusal changes and shows
// nothing, a cut body says so and changes nothing.
bool FosterLayer::readFoster(ByteArray* reply) {
    ReplyReader r(reply);
    const ReplyResult head = r.result();
    // A refusal returns before any of the body is read.
    if (!head.ok()) return false;
    const int32_t generalId = r.i32();
    FosterData* data = FosterData::instance();
    const FosterInfo* found = data->getFosterInfoById(generalId);
    // Work goes on in a copy, so the entry stays whole until the body has proved complete. For an
    // unknown hero the copy starts blank and the body is still read to its end.
    FosterInfo f = found ? *found : FosterInfo();
    f.short1 = r.i16();
    f.int1 = r.i32();
    f.int2 = r.i32();
    // The order of these reads is the order of the body. Moving, adding or dropping one shifts
    // every field after it.
    for (int16_t* s : {&f.short2, &f.short3, &f.short4, &f.short5, &f.short6, &f.short7, &f.short8}) *s = r.i16();
    f.byte1 = r.u8();
    for (int16_t* s : {&f.short9, &f.short10, &f.short11, &f.short12, &f.short13, &f.short14, &f.short15})
        *s = r.i16();
    f.byte2 = r.u8();
    for (int16_t* s : {&f.short16, &f.short17, &f.short18, &f.short19}) *s = r.i16();
    f.text3 = r.text();
    f.int4 = r.i32();
    f.int5 = r.i32();
    f.int6 = r.i32();
    f.byte4 = r.u8();
    // short15 and byte2 were already filled above; these later values replace the earlier ones,
    // but both reads are needed to keep the position.
    f.short15 = r.i16();
    f.byte2 = r.u8();
    f.int3 = r.i16();
    f.short20 = r.i16();
    f.byte3 = r.u8();
    f.short22 = r.i16();
    f.text1 = r.text();
    f.text2 = r.text();
    // This byte is read and dropped so that the two numbers after it are read from the right
    // place.
    r.u8();
    const int32_t stored = r.i32();
    const int32_t freeLeft = r.i32();
    // One test after the last read covers the whole body, and it stands before the first write to
    // the shared data.
    if (r.cut()) {
        wp::toast(CCLocalizedString(kIncompleteKey));
        return false;
    }
    for (FosterInfo& e : data->fosters)
        if (e.id == generalId) {
            f.id = e.id;
            f.short21 = e.short21;  // the hero type is 1043's
            e = f;
        }
    data->int1 = stored;
    // Set only by a fostering button. The answer to a keep or replace leaves the free counts
    // alone.
    if (pending_) {
        pending_ = false;
        const std::deque<RmsFosterModelInfo>& table = RmsFosterModelData::instance()->modes;
        if (chosen_ >= 0 && chosen_ < static_cast<int>(table.size())) {
            // chosen_ is a position in the table, while the free counts are kept under the mode's
            // own code in byte1, so one is turned into the other here.
            const uint8_t mode = table[static_cast<size_t>(chosen_)].byte1;
            auto it = std::find_if(data->frees.begin(), data->frees.end(),
                                   [mode](const FosterFreeInfo& x) { return x.mode == mode; });
            // A mode without a count so far gets a new record; otherwise its count is replaced,
            // not reduced.
            if (it != data->frees.end()) it->freeCount = freeLeft;
            else data->frees.push_back(FosterFreeInfo{mode, freeLeft});
        }
    }
    TipsActionLayer::ShowTips(head.message, 0.5f, 13, wp::kWhite, "w_2004");
    return true;
}

// ------------------------------------------------------------------ layout

void FosterLayer::loadFosterLayer() {
    // All parts hang from this height just below the hero strip, so moving the strip moves them
    // together.
    const float a = kStripRect.origin.y - 5;
    // The fixed parts are built once. Later state replies skip this block and only refresh the
    // contents.
    if (!strip_) {
        strip_ = SingleScrollLayer::create();
        if (!strip_) return;
        strip_->setDelegate(this);
        strip_->setIsHasFrame(false);
        strip_->setNeedArrow(false);
        strip_->setShowRect(kStripRect);
        addChild(strip_, 1);
        attributes_->setPosition(Point(170, a - 10));
        attributes_->setContentSize(kAttributeSize);
        modes_->setPosition(Point(170, a - 90));
        modes_->setContentSize(kModeSize);
        wp::addBox(this, "1009", Size(310, 200), {.at = Point(315, a - 100)});
        if (NineSliceSprite* bar = wp::addBox(this, "7031", Size(8, 290), {.at = Point(315, a - 85), .z = 1}))
            bar->setRotation(90);
        cardTop_ = a;
        struct Made {
            const char* key;
            int tag;
            float x;
        };
        // The buttons share two places: keep and tenfold at x 250, replace and single fostering at
        // x 370. Only one pair may be visible at a time; changePropInfo switches them.
        for (const Made& m : {Made{"MAINTAIN", kTagKeep, 250}, Made{"CULTURETITLE_TENFOLD", kTagFosterTen, 250},
                              Made{"REPLACE", kTagReplace, 370}, Made{"CULTURETITLE", kTagFoster, 370}}) {
            const bool decide = m.tag == kTagKeep || m.tag == kTagReplace;
            CCButton* b = wp::captionButton(
                this, decide ? sel(&FosterLayer::decideCallBack) : sel(&FosterLayer::fosterCallBack), m.key);
            if (!b) continue;
            b->setTag(m.tag);
            // Half the height is added so that buttons of different heights stand on one line: a
            // height of 30 gives y a - 175.
            b->setPosition(Point(m.x, a - 190 + b->getContentSize().height / 2));
            b->setVisible(!decide);
            addChild(b, 11);
        }
    }
    const int entries = static_cast<int>(FosterData::instance()->fosters.size());
    // The new list may be shorter. An index of 5 in a list of 5 falls back to the first hero; an
    // empty list also gives 0, which entryAt then turns into null.
    if (selected_ >= entries) selected_ = 0;
    loadFosterModel();
    strip_->setSelectIndex(selected_);
    strip_->loadSingleScroll(entries, kSingleChooseMarker, false);
    // Comes after the block above because the hero card is placed by cardTop_ and the buttons must
    // exist to be switched.
    drawSelected();
}

void FosterLayer::singleScrollLoad(SingleScrollLayer*, Node* cell, int index) {
    if (!cell) return;
    cell->setContentSize(kCellSize);
    if (const FosterInfo* entry = entryAt(index)) hero_strip::addHead(cell, entry->text2, entry->id, entry->text1, 4);
}

void FosterLayer::singleScrollClick(SingleScrollLayer* strip) {
    // A click on a cell that no longer has an entry keeps the old selection.
    if (!strip || !entryAt(strip->getSelectIndex())) return;
    selected_ = strip->getSelectIndex();
    drawSelected();
}

void FosterLayer::drawSelected() {
    const FosterInfo* entry = entryAt(selected_);
    if (!entry) {
        attributes_->removeAllChildren();
        if (card_) card_->removeFromParent();
        // The removed card may be gone at once, so the pointer is cleared before loadHeroCard
        // could use it again.
        card_ = nullptr;
        for (int tag : {kTagKeep, kTagReplace, kTagFoster, kTagFosterTen})
            if (CCButton* b = button(tag)) b->setVisible(false);
        return;
    }
    changePropInfo(*entry);
    loadHeroCard(*entry);
}

void FosterLayer::changePropInfo(const FosterInfo& e) {
    attributes_->removeAllChildren();
    // The totals already include the kept addition, so it is taken off to get the base. A total of
    // 120 with 20 kept gives base 100, shown as "100+20"; a roll of 25 is then shown as "100+25"
    // with the 25 in blue.
    baseExternal_ = e.short3 - e.short6;
    baseInternal_ = e.short4 - e.short7;
    baseMethod_ = e.short5 - e.short8;
    const char* keys[3] = {"EXTERNAL_WORK", "INTERNAL_WORK", "METHOD_TO"};
    const int base[3] = {baseExternal_, baseInternal_, baseMethod_};
    const int value[3] = {e.short3, e.short4, e.short5};
    const int kept[3] = {e.short6, e.short7, e.short8};
    const int rolled[3] = {e.short12, e.short13, e.short14};
    const int cap[3] = {e.short16, e.short17, e.short18};
    std::string old;
    // Plain totals are used only when all three additions are 0. If one is not, all three lines
    // take the split form and the others show "+0".
    if (kept[0] == 0 && kept[1] == 0 && kept[2] == 0) {
        old = strFormat("%s%d\n%s%d\n%s%d", CCLocalizedString(keys[0]), value[0],
                        CCLocalizedString(keys[1]), value[1], CCLocalizedString(keys[2]), value[2]);
    } else {
        for (int i = 0; i < 3; ++i) {
            if (i > 0) old += "\n";
            old += strFormat("%s%d+%d", CCLocalizedString(keys[i]), base[i], kept[i]) + fullMark(kept[i], cap[i]);
        }
    }
    const Size part = attributes_->getContentSize();
    // The old values take the left half, 290 / 2 - 10 = 135 wide, and the rolled ones start at
    // 145. Both hang down from the top.
    wp::addLabel(attributes_, std::string(CCLocalizedString("OLD_PROPERTIE")) + "\n" + old, "Arial", 12, wp::kBlack,
                 {.at = Point(10, 0), .anchor = Point(0, 1), .tag = kTagOld}, part.width / 2 - 10);
    // A roll waits for the player's decision, so the fostering buttons give way to keep and
    // replace until the server reports it settled.
    const bool waiting = e.byte1 == 1;
    if (waiting) {
        std::string markup = CCLocalizedString("NEW_PROPERTIE");
        for (int i = 0; i < 3; ++i)
            markup += "\n" + strFormat("%s%d+", CCLocalizedString(keys[i]), base[i]) +
                      rolledMarkup(rolled[i], kept[i]) + fullMark(rolled[i], cap[i]);
        if (CCLabelExtHTML* rich = CCLabelExtHTML::create(markup, Size(part.width / 2, part.height), 0, "Arial", 12,
                                                          wp::kBlack)) {
            rich->setAnchorPoint(Point(0, 1));
            rich->setPosition(Point(part.width / 2, 0));
            rich->setTag(kTagNew);
            attributes_->addChild(rich);
        }
    }
    for (int tag : {kTagKeep, kTagReplace})
        if (CCButton* b = button(tag)) b->setVisible(waiting);
    for (int tag : {kTagFoster, kTagFosterTen})
        if (CCButton* b = button(tag)) b->setVisible(!waiting);
}

void FosterLayer::loadHeroCard(const FosterInfo& e) {
    // The card is built afresh each time, so nothing of the former hero can remain where the new
    // one lacks data.
    if (card_) card_->removeFromParent();
    card_ = HeroCardLayer::create();
    if (!card_) return;
    // An unknown hero still gets a card with name, stars and level, but no frame set and no hero
    // type.
    const GenarlInfo* general = RMSAction7013::instance()->getRmsGenarlInfoById(e.id);
    if (general) card_->initBgFrame(static_cast<char>(general->quality), true, true);
    if (const SoldierInfo* soldier = RMSAction7028::instance()->getRmsSoldierInfoById(e.short20))
        card_->loadRoleHead(soldier->picture.c_str(), false, false, -1);
    card_->loadRoleName(e.text1.c_str(), wp::kWhite, true);
    card_->loadRoleStar(static_cast<char>(e.byte3));
    card_->loadRoleLv(e.short1);
    if (general) card_->loadRoleType(e.short21);
    // The height is taken off so that the card's top edge stays at cardTop_ whatever its size.
    card_->setPosition(Point(30, cardTop_ - card_->getContentSize().height));
    addChild(card_, 5);
}

void FosterLayer::loadFosterModel() {
    const std::deque<RmsFosterModelInfo>& table = RmsFosterModelData::instance()->modes;
    const int vip = MainCityData::instance()->vipLevel;
    std::vector<std::string> titles;
    std::vector<short> closed;
    // Each pass adds exactly one title, closed modes included. This keeps the chooser's row
    // numbers equal to table positions, on which btChooseClick relies.
    for (size_t i = 0; i < table.size(); ++i) {
        const RmsFosterModelInfo& m = table[i];
        // The VIP level is tested first, so a closed mode shows its opening hint even if it has
        // free turns; free turns in turn hide the price.
        if (vip < m.byte3) {
            closed.push_back(static_cast<short>(i));
            titles.push_back(strFormatChecked(CCLocalizedString("TRAIN_OPEN_HINT"), static_cast<int>(m.byte3)));
            continue;
        }
        const FosterFreeInfo* free = FosterData::instance()->getFosterFreeInfoById(m.byte1);
        if (free && free->freeCount > 0) {
            titles.push_back(m.text1 + strFormatChecked(CCLocalizedString("FREE_NUM"), free->freeCount));
            continue;
        }
        const bool flowers = m.byte2 == kFlowers;
        // Flowers cost the table's number as it stands, popularity is multiplied by the building's
        // level: 10 is 10 flowers, but 30 popularity at level 3.
        const int cost = flowers ? m.short1 : popularityCost(m.short1);
        titles.push_back(strFormat("%s%d%s", m.text1.c_str(), cost,
                                   CCLocalizedString(flowers ? "FLOWER_PRICE" : "POPULARITY")));
    }
    if (chosen_ < 0 || chosen_ >= static_cast<int>(table.size())) chosen_ = 0;
    if (chooser_) chooser_->removeFromParent();
    chooser_ = BtChooseLayer::create();
    if (!chooser_) return;
    chooser_->setDelegate(this);
    // The new chooser knows nothing of the old one, so the choice is handed over to survive the
    // redraw.
    chooser_->setCurClickIndex(chosen_);
    chooser_->setBtChoose(closed);
    // The parts hang down from their origins, as the chooser's rows do.
    const Size part = modes_->getContentSize();
    chooser_->setPosition(Point(0, 0));
    chooser_->loadBtChoose(Rect(10, 0, part.width - 20, 100), titles, 2, false);
    modes_->addChild(chooser_);
}

void FosterLayer::btChooseClick(int, int index) {
    // Only the choice is stored; it takes effect with the next fostering button.
    if (index >= 0 && index < static_cast<int>(RmsFosterModelData::instance()->modes.size())) chosen_ = index;
}

// ------------------------------------------------------------------ buttons

void FosterLayer::fosterCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const std::deque<RmsFosterModelInfo>& table = RmsFosterModelData::instance()->modes;
    // Stopping while the gate waits also protects pending_, which would otherwise describe a
    // different request from the one being answered.
    if (!b || gate_.waiting() || !entryAt(selected_) || chosen_ < 0 || chosen_ >= static_cast<int>(table.size()))
        return;
    // Must be set before sending, as readFoster uses it to tell a roll's answer from a decision's.
    pending_ = true;
    // The button's tag is the operation, so single and tenfold fostering share this handler. The
    // last argument carries the mode's code, not a number of rolls.
    sendAction1044(b->getTag(), kGetNew, table[static_cast<size_t>(chosen_)].byte1);
}

void FosterLayer::decideCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    if (!b || gate_.waiting() || !entryAt(selected_)) return;
    // A decision uses no mode, so its answer must not write a free count for the chosen one, and 0
    // is sent in the mode's place.
    pending_ = false;
    sendAction1044(kOpDecide, b->getTag() == kTagKeep ? kGetKeep : kGetNew, 0);
}

// ------------------------------------------------------------------ the tab

namespace {

// Tab 2 of the hero window: the fostering state, asked for each time it
// shows; the fostering guide ends here.
class FosterTab : public FosterLayer, public TabShownDelegate {
public:
    ENGINE_CREATE_FUNC(FosterTab)
    void tabShown(TabModelLayer*, int) override {
        // The tab draws nothing by itself here; the reply to this request builds or refreshes it.
        sendAction1043();
        MainCityData* city = MainCityData::instance();
        // Another pending guide is left running; only the fostering one is cleared and its layer
        // freed.
        if (city->pendingGuideId == kGuideFostering) {
            city->pendingGuideId = -1;
            NewbieGuideLayer::freeInstance();
        }
    }
};

}  // namespace

Node* makeFosterTab(TabModelLayer*, int) { return FosterTab::create(); }
