/*
 * Lists the manuals that can be put together, shows the fragments of the chosen one and plays the
 * plunder fights for missing fragments. A 1704 reply fills the strip and redraws the selection
 * from SkillSynData; 1705 puts the manual together and asks for 1704 again, whose reply then opens
 * the result popup. Pressing an empty slot hides this layer behind a plunder window, which hands
 * its fight reply back to playPlunderFight. Flags carry the state between these replies:
 * plunderOpen_, showResult_ and fightRunning_.
 */
#include "game/GameUI/MethodModel/MethodSynLayer.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/MethodModel/MethodPlunderLayer.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/SignInLayer/SignInLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/HeroCardLayer.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/BattleData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/RmsSkillData.h"
#include "game/data/StaticData.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr int kPlunderBattleType = 3;
// Six places clockwise from the top. Each is the lower left corner of a fragment's picture, not
// its centre, because setSelectedIndex draws the pictures with anchor (0, 0).
const Point kPlaces[MethodSynLayer::kMaxPlaces] = {{96, 226}, {160, 192}, {160, 126}, {96, 96}, {32, 126}, {32, 192}};

// An empty list counts as complete here; setSelectedIndex keeps the synthesis button disabled for
// a manual without fragments.
bool complete(const SkillSynInfo& r) {
    return std::all_of(r.fragments.begin(), r.fragments.end(), [](const SkillFragInfo& f) { return f.have > 0; });
}

// Searches from the node itself upward for the nearest enclosing window. Null means there is none,
// and the plunder window's close button then closes only its own window.
TabModelLayer* windowOf(Node* node) {
    for (Node* n = node; n; n = n->getParent())
        if (auto* w = dynamic_cast<TabModelLayer*>(n)) return w;
    return nullptr;
}

}  // namespace

std::vector<Point> MethodSynLayer::placesFor(int n) {
    static const std::vector<int> layouts[] = {{0, 2, 4}, {1, 2, 4, 5}, {0, 1, 2, 4, 5}, {0, 1, 2, 3, 4, 5}};
    std::vector<Point> out;
    // Each layout lists indices into kPlaces for 3, 4, 5 and 6 fragments. Two fragments take
    // layout 3 and so places 0 and 2, at (96, 226) and (160, 126); of seven, the last has j = 6
    // and lands at (32, 36).
    if (n <= 0) return out;
    // One or two use the first places of three; past six, a row below.
    const std::vector<int>& order = layouts[std::clamp(n, 3, 6) - 3];
    for (int j = 0; j < n; ++j) {
        if (j < static_cast<int>(order.size())) out.push_back(kPlaces[order[static_cast<size_t>(j)]]);
        else out.push_back(Point(32 + 64.0f * static_cast<float>(j - 6), 36));
    }
    return out;
}

MethodSynLayer* MethodSynLayer::create() {
    return createWithInit(new MethodSynLayer(), [](MethodSynLayer* l) { return l->init(); });
}

MethodSynLayer::~MethodSynLayer() {
    // The popup and the box are both retained and may outlive this layer, so each loses its
    // delegate before its reference is released.
    if (popup_) {
        popup_->setDelegate(nullptr);
        popup_->release();
    }
    if (box_) {
        box_->setDelegate(nullptr);
        box_->release();
    }
}

bool MethodSynLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::instance()->getWinSize();
    addBox(this, "1010", Size(win.width - 2, 190), {Point(win.width / 2, 188)});
    if (NineSliceSprite* f = addBox(this, "7021", Size(win.width - 2, 190), {Point(win.width / 2, 95)})) f->setScaleY(-1);
    addPicture(this, "1014", {Point(127, 184)});
    addLabel(this, CCLocalizedString("CLICK_POT_TO_PLUNDER"), "STLiti", 12, kBlack, {Point(127, 180), {0.5f, 0.5f}, 1}, 76,
             gl::TextHAlign::Center);
    addPicture(this, "7025", {Point(276, 184)});
    addPicture(this, "1013", {Point(380, 200)});
    name_ = CCLabelExtShadow::create("", "Arial", 14);
    if (name_) {
        name_->setTextColor({0, 0, 255});
        name_->setStrokeColor(kWhite);
        name_->setPosition(380, 250);
        addChild(name_, 3);
    }
    // An anchor node for the chosen manual's picture. setSelectedIndex empties and refills it, so
    // whatever is added to it lasts only until the next selection.
    icon_ = Node::create();
    icon_->setPosition(380, 200);
    addChild(icon_, 3);
    addPicture(icon_, "20101", {Point()});
    synButton_ = captionButton(this, sel(&MethodSynLayer::btnBackSyn), "SYN_FRAGMENT", "20311", "20312", "20303");
    if (synButton_) {
        synButton_->setPosition(380, 140);
        // Disabled until a selection with all its fragments enables it.
        synButton_->setDisable(true);
        addChild(synButton_, 3);
    }
    countLabel_ = addLabel(this, "", "STLiti", 12, kBlack, {Point(380, 110), {0.5f, 0.5f}, 3});
    countdownLabel_ = addLabel(this, "", "Arial", 11, kBrown, {Point(210, 260), {0.5f, 0.5f}, 3});
    strip_ = SingleScrollLayer::create();
    if (strip_) {
        strip_->setDelegate(this);
        strip_->setIsHasFrame(false);
        strip_->setShowRect(Rect(4, 4, 472, 86));
        strip_->setBtDisWidth(6);
        addChild(strip_, 2);
    }
    // Behind the strip: it shows as the chosen button's border.
    frame_ = addBox(this, "3002", Size(74, 84), {Point(-200, -200), {0.5f, 0.5f}, 1});
    return true;
}

void MethodSynLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
}

void MethodSynLayer::onExit() {
    LeaveNetCommand();
    unschedule(sel(&MethodSynLayer::schedulerOfCountDown));
    // A pick registered for the return from a fight goes with this layer.
    SceneControl* control = SceneControl::current();
    // Only this layer's own registration is removed; one that another object has made since stays
    // in place.
    if (control && control->getTargetOfChangedScene() == this) {
        control->setTargetOfChangedScene(nullptr);
        control->setSelectorOfChangedScene(nullptr);
    }
    // Forgotten as well, so a list reply after the layer is entered again does not register a
    // reward pick for an old fight.
    fightRunning_ = false;
    Layer::onExit();
}

void MethodSynLayer::tabShown(TabModelLayer*, int) {
    request1704();
}

void MethodSynLayer::request1704() {
    gate_.send([] { GameAction::Instance()->ActionRequest(1704); });
}

void MethodSynLayer::cmdHandle(ByteArray* msg) {
    if (!msg) return;
    if (msg->cmd == 1708) {
        // The plunder window handles its own fights; this layer those of its box.
        if (plunderOpen_ || !isVisible() || !gate_.hear(msg)) return;
        // The last ids are passed because a repeated fight has the same shop and user as the one
        // before it.
        playPlunderFight(msg, false, shopIdLast_, userIdLast_);
        return;
    }
    if ((msg->cmd != 1704 && msg->cmd != 1705) || !gate_.hear(msg)) return;
    if (msg->cmd == 1704) {
        loadSingleScroll();
        setVisible(true);
        // The synthesis result waits for the refreshed list. While another popup is open the flag
        // stays set, and a later 1704 reply shows the result.
        if (showResult_ && !popup_) {
            showResult_ = false;
            openInfo();
        }
        // Only the fight this layer started opens the pick on its return.
        if (fightRunning_ && !SkillSynData::instance()->goods.empty()) {
            // The pick is not opened at once: SceneControl gets a target and selector to call when
            // the scene changes back. Without goods nothing is registered.
            SceneControl* control = SceneControl::instance();
            control->setTargetOfChangedScene(this);
            control->setSelectorOfChangedScene(sel(&MethodSynLayer::openRewardLayer));
        }
        fightRunning_ = false;
        return;
    }
    const ReplyResult result = readResult(msg);
    if (!result.ok()) {
        toast(result.message);
        return;
    }
    showResult_ = true;
    // A copy, taken before the new list is requested: the popup is filled from shown_, and by then
    // the list may have changed or lost this entry.
    if (const SkillSynInfo* r = SkillSynData::instance()->getInfoPointerByIndex(static_cast<unsigned>(selected_)))
        shown_ = *r;
    request1704();
    TipsActionLayer::ShowTips(result.message, 0.5f, 13, kWhite, "w_2004");
}

void MethodSynLayer::loadSingleScroll() {
    const int n = static_cast<int>(SkillSynData::instance()->syntheses.size());
    // The old selection is kept if it still exists. With selected_ = 4 and n = 4 it becomes 3;
    // with n = 0 it becomes -1 and then 0, and the -1 passed on below clears the details instead.
    if (selected_ >= n) selected_ = n - 1;
    if (selected_ < 0) selected_ = 0;
    if (strip_) {
        strip_->setSelectIndex(selected_);
        strip_->loadSingleScroll(n, kSingleChooseNone, false);
    }
    setSelectedIndex(n == 0 ? -1 : selected_);
}

void MethodSynLayer::singleScrollLoad(SingleScrollLayer*, Node* button, int index) {
    // The index is raised to 0 before the cast, as a negative one would turn into a huge unsigned
    // value; the next line then rejects it.
    const SkillSynInfo* r = SkillSynData::instance()->getInfoPointerByIndex(static_cast<unsigned>(std::max(index, 0)));
    if (!button || !r || index < 0) return;
    const Size bs(72, 82);
    button->setContentSize(bs);
    addBox(button, "6023", bs, {Point()});
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(r->int1);
    if (Sprite* icon = getShopCCSprite(item ? item->icon.c_str() : "", r->int1, false, item ? item->quality : 0)) {
        icon->setPosition(0, 0);
        button->addChild(icon, 8);
    }
    // The cell's contents are placed around its centre, so with a width of 72 the mark sits at x =
    // -36 + 12 = -24.
    const Point corner(-bs.width / 2 + 12, 4);
    addPicture(button, "8070", {corner, {0.5f, 0.5f}, 20});
    // Names and the corner mark stay inside the cell, clear of the neighbours.
    shrinkToWidth(addLabel(button, CCLocalizedString("FRAGMENT"), "STLiti", 14, kWhite, {corner, {0.5f, 0.5f}, 20}),
                  bs.width / 2);
    shrinkToWidth(addLabel(button, item ? item->name : std::string(), "Arial", 12, kBlack,
                           {Point(0, -32), {0.5f, 0.5f}, 20}),
                  bs.width - 4);
}

void MethodSynLayer::singleScrollClick(SingleScrollLayer* strip) {
    if (strip) setSelectedIndex(strip->getSelectIndex());
}

// Redraws everything that depends on the chosen manual. An index past the end falls back to the
// last entry, and a negative one, or an empty list, leaves the empty state without changing
// selected_.
void MethodSynLayer::setSelectedIndex(int i) {
    // The old manual's countdown stops first; otherwise it would go on ticking for the new
    // selection, or for one that has no countdown.
    unschedule(sel(&MethodSynLayer::schedulerOfCountDown));
    countdown_ = 0;
    if (countdownLabel_) countdownLabel_->setString("");
    const auto& list = SkillSynData::instance()->syntheses;
    if (i >= static_cast<int>(list.size())) i = static_cast<int>(list.size()) - 1;
    // Fragment nodes hang directly on this layer and are found by tag, kTagFragment plus their
    // position. The old ones must go before new ones get the same tags.
    for (int t = 0; t < 16; ++t) removeChildByTag(kTagFragment + t);
    if (i < 0) {
        if (name_) name_->setString("");
        if (synButton_) synButton_->setDisable(true);
        if (icon_) {
            icon_->removeAllChildren();
            addPicture(icon_, "20101", {Point()});
        }
        if (countLabel_) countLabel_->setString("");
        return;
    }
    selected_ = i;
    const SkillSynInfo& r = list[static_cast<size_t>(i)];
    // The button lives inside the strip and the frame on this layer. Subtracting the two world
    // positions gives the button's place in this layer's coordinates.
    if (strip_ && frame_)
        if (Node* b = strip_->getCurButton(i)) frame_->setPosition(b->convertToWorldSpace(Point()) - convertToWorldSpace(Point()));
    if (countLabel_) countLabel_->setString(strFormatChecked(CCLocalizedString("TIMES_OF_SYN_FRAGMENT"), r.short1));
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(r.int1);
    if (name_) name_->setString(item ? item->name : std::string());
    if (icon_) {
        icon_->removeAllChildren();
        if (Sprite* s = getShopCCSprite(item ? item->icon.c_str() : "", r.int1, false, item ? item->quality : 0)) {
            icon_->addChild(s);
            if (CCButton* info = touchArea(this, sel(&MethodSynLayer::btnBackInfo), s->getContentSize())) {
                info->setButtonTagVal(r.int2);
                addPicture(info, "1326", {Point(0, -s->getContentSize().height / 4)});
                icon_->addChild(info, 1);
            }
        }
    }
    const std::vector<Point> places = placesFor(static_cast<int>(r.fragments.size()));
    bool all = true;
    for (size_t j = 0; j < r.fragments.size() && j < places.size(); ++j) {
        const SkillFragInfo& f = r.fragments[j];
        Node* node = Node::create();
        node->setPosition(places[j]);
        addChild(node, 3, kTagFragment + static_cast<int>(j));
        if (f.have > 0) {
            const RmsMarketItemInfo* fi = RmsMarketItemData::instance()->getRmsMarketItemInfo(f.int1);
            if (Sprite* s = getShopCCSprite(fi ? fi->icon.c_str() : "", f.int1, false, fi ? fi->quality : 0)) {
                s->setAnchorPoint(Point(0, 0));
                node->addChild(s);
                const Size ss = s->getContentSize();
                LabelTTF* count = addLabel(node, strFormat("%d", f.have), "Arial", 10, kYellow,
                                           {Point(ss.width - 8, ss.height - 8), {0.5f, 0.5f}, 3});
                // The badge is built upright, 16 wide and len high, then turned by 90 degrees to
                // lie behind the count. A count 10 wide gives a length of 22; one narrower than 4
                // gets the minimum of 16.
                const float len = std::max(16.0f, (count ? count->getContentSize().width : 0) + 12);
                if (NineSliceSprite* badge = addBox(node, "2000", Size(16, len), {Point(ss.width - 8, ss.height - 8), {0.5f, 0.5f}, 2}))
                    badge->setRotation(90);
            }
        } else {
            // One missing fragment is enough to keep the synthesis button disabled. Only missing
            // ones get a touch area, so a plunder starts only from an empty slot.
            all = false;
            Sprite* slot = addPicture(node, "20101", {Point(), {0, 0}});
            const Size ss = slot ? slot->getContentSize() : Size(50, 50);
            // Slots are numbered from 1 for the player, so j = 0 looks up "NUMBER_1", while the
            // button's tag keeps the index from 0.
            const std::string number = CCLocalizedString(strFormat("NUMBER_%d", static_cast<int>(j) + 1).c_str());
            if (CCLabelExtShadow* l = CCLabelExtShadow::create(
                    strFormatChecked(CCLocalizedString("FRAGMENT_OF_VALUE"), number).c_str(), "Arial", 14)) {
                l->setTextColor(kBlack);
                l->setShadowColor({166, 166, 166, 166});
                l->setPosition(ss.width / 2, ss.height / 2);
                node->addChild(l, 2);
            }
            if (CCButton* b = touchArea(this, sel(&MethodSynLayer::btnBackFrag), ss)) {
                b->setButtonTagVal(static_cast<int>(j));
                b->setPosition(ss.width / 2, ss.height / 2);
                node->addChild(b, 3);
            }
        }
    }
    if (synButton_) synButton_->setDisable(!all || r.fragments.empty());
    if (r.readyAt > 0) {
        // readyAt is a point in epoch seconds, and one already past gives 0. The direct call with
        // dt = 0 shows the time at once instead of after the first second.
        countdown_ = std::max(0, static_cast<int>(r.readyAt - Clock::current().epochSeconds()));
        schedulerOfCountDown(0);
        if (countdown_ > 0) schedule(sel(&MethodSynLayer::schedulerOfCountDown), 1.0f);
    }
}

// Each timed call takes off one second, whatever dt says; dt = 0 only draws the text. On reaching
// zero it stops the timer and asks for the list, whose reply redraws the selection. Example: 3725
// seconds are shown as 1, 2 and 5 for hours, minutes and seconds.
void MethodSynLayer::schedulerOfCountDown(float dt) {
    if (dt > 0) {
        if (countdown_ <= 0) return;
        --countdown_;
        if (countdown_ <= 0) {
            unschedule(sel(&MethodSynLayer::schedulerOfCountDown));
            request1704();
            return;
        }
    }
    if (countdownLabel_)
        countdownLabel_->setString(strFormatChecked(CCLocalizedString("TIME_OF_COUNT_DOWN_SYN_METHOD_DESC"),
                                                    countdown_ / 3600, countdown_ / 60 % 60, countdown_ % 60));
}

void MethodSynLayer::btnBackSyn(Object*) {
    const SkillSynInfo* r = SkillSynData::instance()->getInfoPointerByIndex(static_cast<unsigned>(selected_));
    // Checked against the data and not the button's state, and a second press while a request is
    // waiting sends nothing.
    if (!r || !complete(*r) || gate_.waiting()) return;
    const int32_t skill = r->int2;
    gate_.send([skill] { GameAction::Instance()->Action1705(skill); });
}

void MethodSynLayer::btnBackFrag(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const SkillSynInfo* r = SkillSynData::instance()->getInfoPointerByIndex(static_cast<unsigned>(selected_));
    const int j = b ? b->getButtonTagVal() : -1;
    if (!r || j < 0 || j >= static_cast<int>(r->fragments.size())) return;
    MethodPlunderLayer* plunder = MethodPlunderLayer::create(r->fragments[static_cast<size_t>(j)].int1);
    if (!plunder) return;
    // The plunder window needs both links: the enclosing window, which its close button closes
    // too, and this layer, which it retains and shows again on the way back.
    plunder->setWindowToClose(windowOf(this));
    plunder->setAlertDelegate(this);
    // While this is set, cmdHandle leaves 1708 replies to the plunder window. That window clears
    // it both when it goes back and when it is closed.
    plunderOpen_ = true;
    setVisible(false);
}

void MethodSynLayer::btnBackInfo(Object*) {
    // The popup's card and text read shown_, so the selection is copied there before it opens.
    if (const SkillSynInfo* r = SkillSynData::instance()->getInfoPointerByIndex(static_cast<unsigned>(selected_)))
        shown_ = *r;
    openInfo();
}

void MethodSynLayer::openInfo() {
    // popup_ is a held reference while the popup is open: cmdHandle tests it before it opens a
    // result, and the destructor releases it.
    openHeldItemPopup(this, &popup_);
}

void MethodSynLayer::closeCurModelLayer() { forgetHeldItemPopup(&popup_); }

std::string MethodSynLayer::loadTitle() {
    return CCLocalizedString("ATTR_OF_METHOD");
}

void MethodSynLayer::loadItemCard(HeroCardLayer* card) {
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(shown_.int1);
    if (!card || !item) return;
    card->initBgFrame(item->quality, false, false);
    card->loadRoleHead(item->icon.c_str(), item->quality);
    if (CCButton* frame = card->getFrameBtn()) frame->setVisible(false);
    card->setScale(1);
}

std::string MethodSynLayer::loadItemDesc(ItemInfoLayer*) {
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(shown_.int1);
    // The text describes the manual at level 1. Without either the item or that skill entry it is
    // empty.
    const RmsSkillInfo* first = RmsSkillData::instance()->getRmsSkillInfoByIdAndLv(shown_.int2, 1);
    if (!item || !first) return std::string();
    return strFormatChecked(CCLocalizedString("DESC_OF_METHOD"), item->name, 1, first->text1, first->text2,
                            item->description);
}

void MethodSynLayer::setAlertLayer(CCAlertLayer* box) {
    // The new box is retained before the old one is let go. The old one also loses its delegate,
    // so its buttons no longer reach this layer; null just drops the current box.
    if (box) box->retain();
    if (box_) {
        box_->setDelegate(nullptr);
        box_->release();
    }
    box_ = box;
}

void MethodSynLayer::boxClosed(CCAlertLayer* alert) {
    if (alert && alert == box_) setAlertLayer(nullptr);
}

void MethodSynLayer::pressCancel(CCAlertLayer* alert) {
    // "PLUNDER_AGAIN": the same fragment from the same player.
    const int shop = shopIdLast_, user = userIdLast_;
    boxClosed(alert);
    // Zero ids mean that no fight has come from a plunder window yet, so there is nothing to
    // repeat. The reply to the request below arrives in this layer's cmdHandle, as the plunder
    // window is closed by then.
    if (shop == 0 || user == 0) return;
    gate_.send([shop, user] { GameAction::Instance()->Action1708(shop, user); });
}

void MethodSynLayer::openRewardLayer(Object*) {
    // The fight's box is closed before the pick opens, so that the two do not lie on top of each
    // other.
    if (box_) {
        box_->closeAlertLayer();
        setAlertLayer(nullptr);
    }
    if (SignInLayer* pick = SignInLayer::create(1707, 0)) {
        pick->setTargetOfCallBackWhileClosed(this);
        pick->setSelectorOfCallBackWhileClosed(sel(&MethodSynLayer::closeRewardLayer));
    }
}

void MethodSynLayer::closeRewardLayer(Object*) {
    if (box_) {
        box_->setVisible(true);
        setAlertLayer(nullptr);
    }
}

void MethodSynLayer::playPlunderFight(ByteArray* reply, bool fromPlunderWindow, int shopId, int userId) {
    ReplyReader r(reply);
    const ReplyResult head = r.result();
    // The text is not used, but it has to be read to reach the number behind it. The reply must be
    // taken in this order, up to the battle data that doBattleStruct reads from where this reader
    // stops.
    r.text();
    const int32_t plundered = r.i32();
    // A refusal ends here with a message: no flag is touched and the scene does not change, so an
    // open plunder window stays as it is.
    if (!head.ok()) {
        toast(finishResult(head.code, head.message, false).message);
        return;
    }
    const int8_t battleResult = r.i8();
    const std::string battleMessage = r.text();
    const int8_t grade = r.i8();
    // Tested before BattleData is written, so a reply cut short in these fields does not leave
    // half a result there.
    if (r.cut()) {
        toast(CCLocalizedString(kIncompleteKey));
        return;
    }
    RetainGuard<MethodSynLayer> keep(this);
    BattleData* battle = BattleData::forceInstance();
    battle->result = battleResult;
    battle->message = battleMessage;
    battle->grade = grade;
    AppDatarecive::doBattleStruct(reply, battle, false);
    // One box a fight: an earlier one still kept goes.
    if (box_) {
        box_->closeAlertLayer();
        setAlertLayer(nullptr);
    }
    if (CCAlertLayer* box = CCAlertLayer::create()) {
        // Only the plunder window brings new ids. They are kept for "PLUNDER_AGAIN", whose own
        // fights pass the same ones back in.
        if (fromPlunderWindow) {
            shopIdLast_ = shopId;
            userIdLast_ = userId;
        }
        box->setDelegate(this);
        // Success means that something was plundered, not that the battle was won. Only a failure
        // offers the second button for another try.
        const bool won = plundered > 0;
        box->loadAlertLayer(head.message, "BUTTON_BACK", won ? nullptr : "PLUNDER_AGAIN", nullptr, false);
        if (CCLabelExtShadow* title =
                CCLabelExtShadow::create(CCLocalizedString(won ? "PLUNDER_SUCCESSFULLY" : "PLUNDER_FAILED"), "STLiti", 20)) {
            const Size win = Director::instance()->getWinSize();
            title->setPosition(win.width / 2, win.height / 2 + 60);
            box->addChild(title, 10);
        }
        setAlertLayer(box);
    }
    plunderOpen_ = false;
    setVisible(true);
    // Set before the list is requested below, because the 1704 reply reads this flag to register
    // the reward pick and then clears it.
    fightRunning_ = true;
    StaticData::instance()->battleType = kPlunderBattleType;
    SceneControl::instance()->changeLayer(1);
    request1704();
}
