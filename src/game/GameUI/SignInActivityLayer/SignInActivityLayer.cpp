/*
 * Shows the sign-in days as a row of buttons, the selected day's rewards in a strip below, and a
 * button that claims the current day's gift. init builds the window around the layer; entering it
 * sends 1760, whose answer decides whether the claim button is seen. A claim goes out as 1761, and
 * its success hands over the items, marks the day, moves to the next one and asks for 1760 again.
 * The shared SigninActivityData supplies the current day (short1), its state (byte2) and the
 * activity type (byte1).
 */
#include "game/GameUI/SignInActivityLayer/SignInActivityLayer.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "CCKit/CCScrollButton.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/RecordReader.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/RmsSigninActivityData.h"
#include "game/data/SharedRecords.h"
#include "game/data/SigninActivityData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr short kModule = 69;
constexpr ccColor3B kSignedColour{255, 246, 0};
constexpr ccColor3B kOpenColour{51, 0, 0};
constexpr float kDayY = 155, kDayStep = 39;
constexpr float kRewardCell = 50;

// Pairs an item type with the text of the corner mark drawn on its reward icon; a type not listed
// in kMarks gets no mark.
struct MarkOfType {
    int type;
    const char* key;
};
constexpr MarkOfType kMarks[] = {{114, "SOUL_MARK"}, {1002, "FRAGMENT"}, {202, "BROKEN_MARK"}};

}  // namespace

SignInActivityLayer* SignInActivityLayer::create() {
    return createWithInit(new SignInActivityLayer(), [](SignInActivityLayer* l) { return l->init(); });
}

SignInActivityLayer::~SignInActivityLayer() {
    closePopup();
}

bool SignInActivityLayer::init() {
    if (!Layer::init()) return false;
    // The window is made with the one reference its window stack drops.
    auto* window = new TabModelLayer();
    window->init();
    window->loadButton(kModule, true, true);
    window->setTabIndex(0, Point(), 0, false);
    window->addChild(this);
    // Set before loadDays, which centres the buttons by the window's width and would otherwise
    // fall back to the layer's own.
    window_ = window;

    const Size w = window->getWindowSize();
    addBox(this, "1010", Size(w.width - 2, 280), {Point(w.width / 2, 142)});
    addPicture(this, "27004", {Point(w.width / 2, w.height - 18), {0.5f, 0.5f}, 1});
    addLabel(window, CCLocalizedString("SIGN_IN_GIFT"), "STLiti", 26, {255, 255, 0},
             {Point(w.width / 2, w.height - 18), {0.5f, 0.5f}, TabModelLayer::kZTitle});
    addPicture(this, "21014", {Point(w.width / 2, 180), {0.5f, 0}, 1});
    // Has to come before the pointer is placed, because it also chooses selectedDay_.
    loadDays();

    addBox(this, "27001", Size(406, 60), {Point(w.width / 2, 97), {0.5f, 0.5f}, 1});
    // Uses the same x as the day buttons: in a window 480 wide, day 3 gives 240 - 176 + 39 * 2 =
    // 142.
    pointer_ = addPicture(this, "21012", {Point(w.width / 2 - 176 + kDayStep * (selectedDay_ - 1), 126), {0.5f, 0}, 3, kTagPointer});
    strip_ = SingleScrollLayer::create();
    if (strip_) {
        strip_->setDelegate(this);
        strip_->setIsHasFrame(false);
        strip_->setNeedArrow(false);
        strip_->setShowRect(Rect(w.width / 2 - 198, 70, 396, 54));
        addChild(strip_, 2, kTagStrip);
    }
    // Called once pointer_ and strip_ exist; without the strip, selectDay would return before
    // loading the rewards.
    selectDay(selectedDay_);
    receive_ = captionButton(this, sel(&SignInActivityLayer::receiveCallBack), "EQUIPMENT_RECEIVED", "20311", "20312",
                             "20303");
    if (receive_) {
        receive_->setPosition(w.width / 2, 33);
        // Stays hidden until a 1760 answer reports the day as ready.
        receive_->setVisible(false);
        addChild(receive_, 3, kTagReceive);
    }
    return true;
}

void SignInActivityLayer::onEnter() {
    const ReplyGate::Asking asking(gate_);
    Layer::onEnter();
    IntoDealNetCommand();
    GameAction::Instance()->ActionRequest(1760);
}

void SignInActivityLayer::onExit() {
    LeaveNetCommand();
    // The popup is not added as a child of this layer, so it has to be closed separately.
    closePopup();
    Layer::onExit();
}

// ---------------------------------------------------------------- days

bool SignInActivityLayer::isSigned(int day) const {
    // With short1 = 4, days 1 to 3 count as signed, day 4 only once its state is kStateTaken, and
    // day 5 onwards not yet.
    const SigninActivityData* d = SigninActivityData::instance();
    return day < d->short1 || (day == d->short1 && d->byte2 == kStateTaken);
}

CCButton* SignInActivityLayer::getDayButton(int day) const {
    // Day buttons carry their day as tag. The range check and the cast keep the layer's other
    // tagged children from being taken for one.
    return day >= 1 && day <= kDays ? dynamic_cast<CCButton*>(getChildByTag(day)) : nullptr;
}

void SignInActivityLayer::loadDays() {
    const float w = window_ ? window_->getWindowSize().width : getContentSize().width;
    int first = 0;
    for (int day = 1; day <= kDays; ++day) {
        const bool signedDay = isSigned(day);
        // Remembers the earliest unsigned day, which becomes the selected one: with day 4 just
        // taken, that is day 5.
        if (!signedDay && first == 0) first = day;
        const std::string picture = FIT_STR(signedDay ? "21010" : "21011", "png");
        CCButton* b = getButton(this, sel(&SignInActivityLayer::dayCallBack), picture.c_str(), picture.c_str(), nullptr,
                                nullptr, nullptr, -128, "STLiti", 16, false);
        if (!b) continue;
        // Day 1 stands 176 left of the middle and day 10 at -176 + 39 * 9 = 175 right of it, so
        // the row is centred to within a unit.
        b->setPosition(w / 2 - 176 + kDayStep * static_cast<float>(day - 1), kDayY);
        addChild(b, 2, day);
        // A button's origin is its centre.
        addLabel(b, CCLocalizedString(strFormat("BIG_NUMBER_%d", day).c_str()), "STLiti", 20,
                 signedDay ? kSignedColour : kOpenColour, {Point(), {0.5f, 0.5f}, 3, kTagDayLabelBase + day});
        if (signedDay)
            if (Sprite* mark = addPicture(b, "20304", {Point(0, -10), {0.5f, 0.5f}, 4, kTagSignedMark})) mark->setScale(0.7f);
    }
    // With every day signed there is no first open one, and the last day is selected.
    selectedDay_ = static_cast<int16_t>(first == 0 ? kDays : first);
}

// Gives an existing button the look loadDays draws for a signed day, so the row need not be
// rebuilt after a claim.
void SignInActivityLayer::markSigned(int day) {
    CCButton* b = getDayButton(day);
    if (!b) return;
    if (auto* label = dynamic_cast<LabelTTF*>(b->getChildByTag(kTagDayLabelBase + day))) label->setColor(kSignedColour);
    // A new sprite is made for each state, so the two faces do not share one node.
    for (unsigned state : {CCButton::kStateNormal, CCButton::kStatePressed})
        if (Sprite* face = getCCSprite(FIT_STR("21010", "png").c_str(), nullptr)) b->setImageForState(face, state);
    b->setState(b->getState());
    // A day already marked keeps its one mark instead of getting a second on top.
    if (!b->getChildByTag(kTagSignedMark))
        if (Sprite* mark = addPicture(b, "20304", {Point(0, -10), {0.5f, 0.5f}, 4, kTagSignedMark})) mark->setScale(0.7f);
}

// Rewards depend on both the day and the activity type in byte1, which is read afresh at each
// call. The result is null when the table has no such pair, and callers have to check for it.
const RmsSigninActivityInfo* SignInActivityLayer::entryOf(int day) const {
    return RmsSigninActivityData::instance()->getRmsSigninActivityInfoByCurDayAndActiveType(
        static_cast<int16_t>(day), static_cast<uint8_t>(SigninActivityData::instance()->byte1));
}

void SignInActivityLayer::selectDay(int day) {
    if (day < 1 || day > kDays) return;
    selectedDay_ = static_cast<int16_t>(day);
    if (CCButton* b = getDayButton(day); b && pointer_) pointer_->setPositionX(b->getPositionX());
    // A day without rewards in the table keeps the rewards shown.
    const RmsSigninActivityInfo* entry = entryOf(day);
    if (!entry || !strip_) return;
    // May differ from selectedDay_: if day 5 has no entry, the pointer moves to 5 while the strip
    // and its clicks still belong to day 4. It is set before the strip loads because
    // singleScrollLoad finds its rewards through it.
    stripDay_ = static_cast<int16_t>(day);
    closePopup();
    strip_->setIsOnlyShow(true);
    strip_->setSelectIndex(0);
    strip_->loadSingleScroll(static_cast<int>(entry->rewards.size()), kSingleChooseNone, false);
}

void SignInActivityLayer::dayCallBack(Object* sender) {
    // The tag is the day itself; selectDay ignores a value outside the row.
    if (auto* b = dynamic_cast<Node*>(sender)) selectDay(b->getTag());
}

// ---------------------------------------------------------------- rewards

void SignInActivityLayer::singleScrollLoad(SingleScrollLayer*, Node* cell, int index) {
    const RmsSigninActivityInfo* entry = entryOf(stripDay_);
    if (!cell || !entry || index < 0 || index >= static_cast<int>(entry->rewards.size())) return;
    cell->setContentSize(Size(kRewardCell, kRewardCell));
    const GotItemInfo& reward = entry->rewards[static_cast<size_t>(index)];
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(reward.itemId);
    // An item the catalogue lacks still gets an icon request by its id, with a null picture name.
    Sprite* icon = getShopCCSprite(item ? item->icon.c_str() : nullptr, reward.itemId, true, 0);
    if (!icon) return;
    const Size raw = icon->getContentSize();
    // The smaller ratio fits the whole icon in the cell without distortion: 100 x 80 gives
    // min(0.5, 0.625) = 0.5, so 50 x 40. An icon without a size is left unscaled, which avoids a
    // division by zero.
    if (raw.width > 0 && raw.height > 0) icon->setScale(std::min(kRewardCell / raw.width, kRewardCell / raw.height));
    icon->setPosition(0, 0);  // the cell's centre
    cell->addChild(icon);
    // The mark, strip and count are children of the icon and are placed in its unscaled size, so
    // they shrink with it. On an icon 100 wide, the dark strip runs from x = 2 for 96 units.
    const Size is = raw;
    if (item)
        for (const MarkOfType& m : kMarks)
            if (item->type == m.type) {
                addPicture(icon, "8070", {Point(16, is.height - 12), {0.5f, 0.5f}, 20});
                addLabel(icon, CCLocalizedString(m.key), "STLiti", 14, kWhite, {Point(16, is.height - 12), {0.5f, 0.5f}, 21});
            }
    if (LayerColor* strip = LayerColor::create({0, 0, 0, 180}, is.width - 4, 16)) {
        strip->setPosition(2, 0);
        icon->addChild(strip, 22);
    }
    addLabel(icon, getValueMaxUnit(reward.count, 1), "Arial", 10, kWhite, {Point(is.width / 2, 8), {0.5f, 0.5f}, 23});
}

void SignInActivityLayer::singleScrollClick(SingleScrollLayer* strip) {
    // The old popup goes first, even if the click then turns out to have no reward, so popup_
    // never has to hold two.
    closePopup();
    const RmsSigninActivityInfo* entry = entryOf(stripDay_);
    const int index = strip ? strip->getSelectIndex() : -1;
    if (!entry || index < 0 || index >= static_cast<int>(entry->rewards.size())) return;
    const GotItemInfo& reward = entry->rewards[static_cast<size_t>(index)];
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(reward.itemId);
    auto* popup = new CCModalLayer(Rect(0, 0, 180, 128));
    popup->setTouchEnabled(false);
    popup->show(false);
    popup_ = popup;
    // A reference of the layer's own, which keeps popup_ usable until closePopup releases it.
    popup_->retain();
    addBox(popup, "6022", Size(180, 128), {Point(90, 64)});
    if (Sprite* icon = getShopCCSprite(item ? item->icon.c_str() : nullptr, reward.itemId, true, 0)) {
        icon->setAnchorPoint(Point(0, 1));
        icon->setPosition(6, 124);
        popup->addChild(icon, 1);
    }
    addLabel(popup, item ? item->name : std::string(), "Arial", 14, kWhite, {Point(60, 122), {0, 1}, 1});
    // The first line holds the count, the second the description, which is left empty for an item
    // the catalogue lacks.
    const std::string text = strFormat("%s%d\n%s%s", CCLocalizedString("NUMBER"), reward.count,
                                       CCLocalizedString("TASK_DESC_1"), item ? item->description.c_str() : "");
    LabelTTF* l = getLabel(text.c_str(), nullptr, "Arial", 11, Size(170, 120), gl::TextHAlign::Left);
    if (l) {
        l->setAnchorPoint(Point(0, 1));
        l->setPosition(6, 68);
        popup->addChild(l, 1);
    }
}

void SignInActivityLayer::singleScrollEnd(SingleScrollLayer*) {
    closePopup();
}

void SignInActivityLayer::closePopup() {
    if (!popup_) return;
    CCModalLayer* popup = popup_;
    // Cleared before the popup is dismissed, so a nested call finds nothing to close and cannot
    // release it twice. The release comes last because the popup is still used until then.
    popup_ = nullptr;
    popup->dimiss(0.1f);
    popup->release();
}

// ---------------------------------------------------------------- receiving

void SignInActivityLayer::receiveCallBack(Object*) {
    const ReplyGate::Asking asking(gate_);
    if (receiving_) return;
    receiving_ = true;
    // The claim is for the current day in short1, whichever day is selected in the row.
    GameAction::Instance()->Action1761(SigninActivityData::instance()->short1);
}

void SignInActivityLayer::cmdHandle(ByteArray* msg) {
    const ReplyGate::Heard heard = gate_.hear(msg);
    if (!heard) return;
    RetainGuard<SignInActivityLayer> keep(this);
    if (msg->cmd == 1760) {
        // This runs again after each claim, so the button disappears once the new state is no
        // longer kStateReady.
        if (receive_) receive_->setVisible(SigninActivityData::instance()->byte2 == kStateReady);
        return;
    }
    // Only its own claim's answer.
    if (msg->cmd != 1761 || heard != ReplyGate::kOwnAnswer) return;
    // Cleared before the result is checked, so a refused claim can be sent again.
    receiving_ = false;
    const ReplyResult result = readResult(msg);
    if (!result.ok()) {
        toast(result.message);
        return;
    }
    std::vector<_MOVE_ITEM_INFO_> items;
    // The lambda has to read id, count and kind in this order and width, two ints and a byte, or
    // the records after it would be misread.
    records::readList(*msg, items, [](ByteArray& b, _MOVE_ITEM_INFO_& item) {
        item.id = b.read_int();
        item.count = b.read_int();
        item.kind = b.read_uchar();
    });
    publicMoveItem(items);
    // Read before 1760 is asked for again, since that answer may bring another current day.
    const int day = SigninActivityData::instance()->short1;
    gate_.send([] { GameAction::Instance()->ActionRequest(1760); });
    // Only the ten day buttons change.
    if (day < 1 || day > kDays) return;
    markSigned(day);
    // After claiming day 4, the pointer and strip move on to day 5; after the last day the
    // selection stays where it is.
    if (day < kDays) selectDay(day + 1);
}

void SignInActivityLayer::notifyResponseState(ByteArray* msg) {
    // A failed request brings no answer to clear the flag, so it is cleared here; otherwise the
    // claim button would stay dead.
    if (gate_.failed(msg)) receiving_ = false;
}
