/*
 * Deals a grid of cards and turns them as replies name what lies beneath. onEnter() builds at
 * once, or for the lucky draw asks 3606 first and builds on the reply. A touch stores its card in
 * pickedIndex_ and sends a request; the answer reaches readPick(), which sets picksLeft_ before
 * turnChosen() turns the card. At zero picks left a timer runs turnOthers(), and finish() then
 * offers the close button. turned_ holds the indices of cards already turned and decides both what
 * may still be touched and when the window is done.
 */
#include "game/GameUI/SignInLayer/SignInLayer.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/LuckyCardsLayer/LuckyCardTurn.h"
#include "game/GameUI/SurpriseLayer/SurpriseLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/ChampionLuckyData.h"
#include "game/data/ChampionShipData.h"
#include "game/data/RmsSignInItemData.h"
#include "game/data/SignInData.h"
#include "game/data/SkillSynData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr float kColumnWidth = 76, kColumnHeight = 220, kColumnTop = 280;
constexpr float kColumnX = 38, kPairLeftX = 22, kPairRightX = 54;
constexpr float kFirstOfManyY = 174, kPairStep = 46;
// Values of ChampionLuckyData::byte2, which choose the number of markers and whether the buy
// button appears.
constexpr int kStateTie = 1, kStateWin = 2, kStateStreak = 3;
// Item types that readPick() adds to the championship counter, each for one value of WFType_.
constexpr int kChampionCounterItemWin = 801, kChampionCounterItemTie = 802;
constexpr const char* kFrontFrame = "28001";

}  // namespace

SignInLayer* SignInLayer::create(int actionId, char WFType) {
    // A window is made with the one reference its window stack drops.
    auto* w = new SignInLayer(actionId, WFType);
    w->init();
    return w;
}

SignInLayer::~SignInLayer() {
    safeRelease(closeTarget_);
}

// The new target is retained before the old one is released, in case the old one held the last
// reference to it.
void SignInLayer::setTargetOfCallBackWhileClosed(Object* target) {
    if (target == closeTarget_) return;
    if (target) target->retain();
    safeRelease(closeTarget_);
    closeTarget_ = target;
}

bool SignInLayer::init() {
    if (!initWithBg("")) return false;
    const bool streak = actionId_ != kPlunder && actionId_ != kLuckyDraw;
    tabTitles_.push_back(streak ? "REWARD_OF_SIGN_IN_CONTINUOUSLY" : "RECEIVE_REWARDS");
    setTabIndex(0, Point(), 0, false);
    return true;
}

// onEnter() can run more than once, so entered_ keeps the request and the build to the first time,
// while the net registration is renewed on each entry to match onExit().
void SignInLayer::onEnter() {
    const ReplyGate::Asking asking(gate_);
    TabModelLayer::onEnter();
    IntoDealNetCommand();
    if (entered_) return;
    entered_ = true;
    if (actionId_ == kLuckyDraw) {
        GameAction::Instance()->Action3606(static_cast<uint8_t>(WFType_));
        return;
    }
    // For the lucky draw goods_ is filled later, in cmdHandle(), because its list comes with the
    // 3606 reply.
    goods_ = actionId_ == kSignIn ? RmsSignInItemData::instance()->items : SkillSynData::instance()->goods;
    loadSignInLayer();
}

void SignInLayer::onExit() {
    LeaveNetCommand();
    TabModelLayer::onExit();
}

// ---------------------------------------------------------------- build

void SignInLayer::loadSignInLayer() {
    if (built_) return;
    built_ = true;
    if (actionId_ == kSignIn) {
        loadLuckyTimes(SignInData::instance()->pending, 3, false);
    } else if (actionId_ == kLuckyDraw) {
        // A streak shows nine markers with byte1 of them lit. A tie or a win shows one lit marker,
        // plus the buy button when int2, the price, is above zero.
        const ChampionLuckyData* luck = ChampionLuckyData::instance();
        if (luck->byte2 == kStateStreak)
            loadLuckyTimes(luck->byte1, kCards, false);
        else if (luck->byte2 == kStateTie || luck->byte2 == kStateWin)
            loadLuckyTimes(1, 1, luck->int2 > 0);
        else
            loadLuckyTimes(0, 1, false);
    } else {
        loadLuckyTimes(0, 1, false);
    }
    loadRightText();

    NineSliceSprite* frame = addBox(this, "1010", Size(280, 260), {Point(212, 140), {0.5f, 0.5f}, 1, kTagCardFrame});
    grid_ = GridScrollLayer::create();
    if (!grid_) return;
    grid_->setMustParameters(Rect(10, 10, 260, 240), 3, 3, cardCount_, kScrollTypeHorizontal, false);
    grid_->setDelegate(this);
    grid_->setChooseType(kChooseTypeNone);
    grid_->setDisStartY(5);
    grid_->setVerticalDisH(5);
    grid_->setIsHasFrame(false);
    grid_->setIsOnlyShow(true);
    grid_->setNeedArrow(false);
    grid_->setNeedPage(false);
    // Without the frame picture the grid hangs on the window itself, so the cards can still be
    // picked.
    if (frame)
        frame->addChild(grid_, 1, kTagGrid);
    else
        addChild(grid_, 1, kTagGrid);
    grid_->initGridScroll(false);
}

// Old markers and the old buy button are removed by tag first, so calling this again replaces
// them.
void SignInLayer::loadLuckyTimes(int lit, int total, bool withBuyButton) {
    removeChildByTag(kTagMarkers, true);
    removeChildByTag(kTagBuy, true);
    litMarkers_ = std::clamp(lit, 0, total);
    Node* column = Node::create();
    column->setContentSize(Size(kColumnWidth, kColumnHeight));
    column->setAnchorPoint(Point(0, 1));
    column->setPosition(0, kColumnTop);
    addChild(column, 1, kTagMarkers);

    // The column is split into one more gap than it has entries, the buy button counting as one.
    // Three markers give 220 / 4 = 55 and sit at 165, 110 and 55; one marker with the button gives
    // about 73.3 and sits at about 146.7, the button at about 73.3.
    const float step = kColumnHeight / static_cast<float>(total + 1 + (withBuyButton ? 1 : 0));
    auto place = [&](int i) {
        if (total < 4) return Point(kColumnX, kColumnHeight - step * static_cast<float>(i + 1));
        if (i == 0) return Point(kColumnX, kFirstOfManyY);
        // From four markers up the first stands alone and the rest go in pairs. For i = 3 the pair
        // is 1 and the side is left, so x is 22 and y is 174 - 46 * 2 = 82; i = 4 gets the same y
        // at x = 54.
        const int pair = (i - 1) / 2;
        return Point((i - 1) % 2 == 0 ? kPairLeftX : kPairRightX, kFirstOfManyY - kPairStep * (pair + 1));
    };
    const ChampionLuckyData* luck = ChampionLuckyData::instance();
    for (int i = 0; i < total; ++i) {
        const Point at = place(i);
        addPicture(column, i < lit ? "28011" : "28012", {at, {0.5f, 0.5f}, 0, kTagMarkerBase + i});
        std::string text;
        if (actionId_ == kSignIn) {
            text = strFormatChecked(CCLocalizedString("SINGIN_DAY"), i + 1);
        } else if (actionId_ == kLuckyDraw) {
            if (total == 1)
                text = CCLocalizedString(luck->byte2 == kStateWin ? "WIN_REWARD" : "TIE_REWARD");
            else
                text = i == 0 ? CCLocalizedString("BASE_REWARD")
                              : strFormatChecked(CCLocalizedString("STREAK_TIMES"), i + 1);
        }
        // A plunder sets no text, so its marker stays without a label.
        if (!text.empty())
            addLabel(column, text, "Arial", 11, kBlack, {at + Point(0, 12), {0.5f, 0.5f}, 1, kTagMarkerLabelBase + i});
    }
    if (!withBuyButton) return;
    CCButton* buy = captionButton(this, sel(&SignInLayer::buyCallBack), nullptr, "6041", "6042");
    if (!buy) return;
    buy->setContentSize(Size(56, 48));
    // place(total) is the slot after the last marker, in column coordinates. The button is a child
    // of the window, where readBuy() and turnChosen() look it up by tag, so the point goes through
    // world space.
    const Point at = column->convertToWorldSpace(place(total));
    buy->setPosition(convertToNodeSpace(at));
    addChild(buy, 2, kTagBuy);
    addLabel(buy, strFormatChecked(CCLocalizedString("COST_ZEV_GET_REWARD"), luck->int2), "Arial", 11, kBlack,
             {Point(0, -14), {0.5f, 1}, 3}, 50, gl::TextHAlign::Center);
}

void SignInLayer::loadRightText() {
    removeChildByTag(kTagRightText, true);
    if (actionId_ != kSignIn) {
        // The lucky draw shows the text kept in its data; what remains, the plunder, shows a fixed
        // message.
        const std::string text = actionId_ == kLuckyDraw ? ChampionLuckyData::instance()->text1
                                                         : std::string(CCLocalizedString("SORRY_FOR_OPPONENTS_RUN_AWAY"));
        LabelTTF* l = getLabel(text.c_str(), nullptr, "Arial", 12, Size(100, 200), gl::TextHAlign::Center);
        if (l) {
            l->setAnchorPoint(Point(0.5f, 1));
            l->setPosition(416, 260);
            addChild(l, 1, kTagRightText);
        }
        return;
    }
    Node* holder = Node::create();
    addChild(holder, 1, kTagRightText);
    Sprite* picture = addPicture(holder, "28031", {Point(), {0, 0}});
    if (!picture) return;
    const Size ps = picture->getContentSize();
    // Puts the picture's right edge at x = 480; the note is then placed from the same corner.
    picture->setPosition(480 - ps.width, 10);
    Sprite* note = addPicture(holder, "28021", {Point(480 - ps.width + 20, 10 + ps.height - 60), {0, 1}, 1});
    if (!note) return;
    const Size ns = note->getContentSize();
    addLabel(note, CCLocalizedString("SINGIN_HINT"), "Arial", 12, kBlack, {Point(5, ns.height - 5), {0, 1}},
             ns.width - 10);
}

// ---------------------------------------------------------------- picking

void SignInLayer::gridScrollLoad(GridScrollLayer*, Node* cell, int) {
    // Only the back is made here, since the item under a card is unknown until a reply names it.
    LuckyCardTurn::loadBack(cell);
}

void SignInLayer::gridScrollClick(GridScrollLayer* grid) {
    const ReplyGate::Asking asking(gate_);
    // One request per touch, and none while one is out.
    if (closed_ || pickedIndex_ >= 0 || picksLeft_ == 0 || !grid) return;
    // picksLeft_ starts at 1, so the first touch passes before any reply has given a count. An
    // index outside the grid or a card in turned_ sends nothing.
    const int index = grid->getSelectIndex();
    if (index < 0 || index >= cardCount_ ||
        std::find(turned_.begin(), turned_.end(), index) != turned_.end())
        return;
    // Set before sending: it blocks further touches, and cmdHandle() takes a pick answer only
    // while it is not negative.
    pickedIndex_ = index;
    if (actionId_ == kLuckyDraw)
        GameAction::Instance()->Action3604(static_cast<uint8_t>(WFType_));
    else
        GameAction::Instance()->ActionRequest(actionId_);
}

void SignInLayer::cmdHandle(ByteArray* msg) {
    if (!gate_.hear(msg) || closed_) return;
    // Holds the window until the reply is handled, so a handler that leads to its release cannot
    // free it halfway.
    RetainGuard<SignInLayer> keep(this);
    if (msg->cmd == 3606) {
        // Only the answer this window waits for builds it; the goods are
        // copied, so a later 3606 leaves them as they are.
        if (actionId_ != kLuckyDraw || built_) return;
        goods_ = ChampionLuckyData::instance()->goods;
        loadSignInLayer();
    } else if (msg->cmd == actionId_ && pickedIndex_ >= 0) {
        readPick(msg);
    } else if (msg->cmd == 3607 && buying_) {
        readBuy(msg);
    }
}

// Clearing both flags lets the player touch a card or buy again. No card is turned and picksLeft_
// stays as it was.
void SignInLayer::notifyResponseState(ByteArray* msg) {
    if (!gate_.failed(msg)) return;
    pickedIndex_ = -1;
    buying_ = false;
}

// Two layouts are read, in this exact order. A plunder sends a result, the item and the count; the
// other requests send the picks left as one byte, then the item and the count.
void SignInLayer::readPick(ByteArray* msg) {
    if (actionId_ == kPlunder) {
        const ReplyResult result = readResult(msg);
        const int itemId = msg->read_int();
        const int count = msg->read_int();
        // A plunder has a single pick, so this makes turnChosen() start the final turning even
        // when the pick was refused.
        picksLeft_ = 0;
        if (!result.ok()) toast(result.message);
        // A refused pick still turns its card, without a face.
        turnChosen(result.ok() ? itemId : 0, count);
        return;
    }
    const uint8_t picks = msg->read_uchar();
    const int itemId = msg->read_int();
    const int count = msg->read_int();
    if (actionId_ == kLuckyDraw) {
        ChampionLuckyData::instance()->byte1 = static_cast<int8_t>(picks);
        const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(itemId);
        // The item counts only if its type fits the window: 801 needs WFType_ 2 and 802 needs
        // WFType_ 1.
        const bool counted = item && count > 0 &&
                             ((item->type == kChampionCounterItemWin && WFType_ == 2) ||
                              (item->type == kChampionCounterItemTie && WFType_ == 1));
        if (counted) {
            ChampionShipData* ship = ChampionShipData::instance();
            // The sum is made in 64 bits and capped, so it cannot wrap: 2147483640 + 10 ends as
            // 2147483647.
            ship->int3 = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, static_cast<int64_t>(ship->int3) + count));
        }
    }
    // Must come before turnChosen(), which reads it to tell whether this was the last pick.
    picksLeft_ = picks;
    turnChosen(itemId, count);
}

void SignInLayer::readBuy(ByteArray* msg) {
    // Cleared whatever the result, so a refused purchase can be tried again.
    buying_ = false;
    const ReplyResult result = readResult(msg);
    if (result.ok()) {
        ChampionLuckyData* luck = ChampionLuckyData::instance();
        luck->byte1 = static_cast<int8_t>(luck->byte1 + 1);
        if (auto* buy = dynamic_cast<CCButton*>(getChildByTag(kTagBuy))) {
            buy->setState(CCButton::kStatePressed);
            buy->setDisable(true);  // keeps the pressed picture: it has no disabled one
        }
    }
    toast(result.message);
}

void SignInLayer::buyCallBack(Object*) {
    const ReplyGate::Asking asking(gate_);
    if (closed_ || buying_) return;
    buying_ = true;
    GameAction::Instance()->Action3607(static_cast<uint8_t>(WFType_));
}

void SignInLayer::turnChosen(int itemId, int count) {
    // The index is taken out and the field freed, which lets the next touch through when picks
    // remain.
    const int index = pickedIndex_;
    pickedIndex_ = -1;
    wonItemId_ = itemId;
    wonCount_ = count;
    // Buying ends with the first answered pick.
    if (auto* buy = dynamic_cast<CCButton*>(getChildByTag(kTagBuy))) buy->setDisable(true);
    SingleGridLayer* cell = grid_ ? grid_->getCell(index) : nullptr;
    if (!cell) return;
    turned_.push_back(index);
    cell->setIsCanClick(false);
    ++turnedCount_;
    LuckyCardTurn::loadFace(cell, itemId, count, false);
    LuckyCardTurn::turnOver(cell, kFrontFrame, nullptr, nullptr);
    if (picksLeft_ != 0) return;
    // With no picks left every card stops taking touches, the face-down ones included, during the
    // delay before turnOthers().
    for (int i = 0; i < cardCount_; ++i)
        if (SingleGridLayer* c = grid_->getCell(i)) c->setIsCanClick(false);
    scheduleOnce(sel(&SignInLayer::turnOthers), kOthersDelay);
}

// For the sign-in the count is looked up by id in the sign-in table, with 1 when there is no
// entry; the other lists carry their own count.
int SignInLayer::countOfOther(const RmsMarketItemInfo& goods) const {
    if (actionId_ != kSignIn) return goods.count;
    const RmsMarketItemInfo* entry = RmsSignInItemData::instance()->getRmsSignInItemInfo(goods.id);
    return entry ? entry->count : 1;
}

void SignInLayer::turnOthers(float) {
    // Stops the timer that turnChosen() started, so the cards are turned once.
    unschedule(sel(&SignInLayer::turnOthers));
    if (!grid_ || closed_) return;
    // When the player turned all the cards, none is left to call cardTurned(), so finish() is
    // called directly.
    if (static_cast<int>(turned_.size()) >= cardCount_) {
        finish();
        return;
    }
    for (int i = 0; i < cardCount_; ++i) {
        if (std::find(turned_.begin(), turned_.end(), i) != turned_.end()) continue;
        SingleGridLayer* cell = grid_->getCell(i);
        if (!cell) continue;
        turned_.push_back(i);
        ++turnedCount_;
        // Without goods the cards turn without a face, so the close button
        // still comes.
        if (!goods_.empty()) {
            // Each card draws on its own, so the same goods may show under several cards. Five
            // goods give an index from 0 to 4.
            const RmsMarketItemInfo& g = goods_[static_cast<size_t>(random(0, static_cast<int>(goods_.size()) - 1))];
            LuckyCardTurn::loadFace(cell, g.id, countOfOther(g), true);
        }
        LuckyCardTurn::turnOver(cell, nullptr, this, sel(&SignInLayer::cardTurned));
    }
}

// Called for each card that turnOthers() turns, eight of them after a single pick; finished_ lets
// only one call do the work.
void SignInLayer::cardTurned(Node*) {
    finish();
}

void SignInLayer::finish() {
    if (finished_ || closed_ || static_cast<int>(turned_.size()) < cardCount_) return;
    finished_ = true;
    // The streak's reward is taken: the city's next summary must not open
    // the cards again while the surprise or this window is still up.
    if (actionId_ == kSignIn) SignInData::instance()->pending = 0;
    if (CCButton* close = captionButton(this, sel(&SignInLayer::closeButtonBack), "CLOSE_BT")) {
        close->setPosition(425, 30);
        addChild(close, 3, kTagClose);
    }
    const int32_t surpriseId = SignInData::instance()->surpriseId;
    // The surprise belongs to the sign-in alone and needs an id of at least 1.
    if (actionId_ != kSignIn || surpriseId < 1) return;
    if (SurpriseLayer* box = SurpriseLayer::createWithSignInSurprise(surpriseId, 3)) {
        // Closing the surprise runs the same handler as the close button, so either one closes
        // this window, and closed_ makes a second call do nothing.
        box->setTarget(this);
        box->setSelector(sel(&SignInLayer::closeButtonBack));
    }
}

void SignInLayer::closeButtonBack(Object*) {
    if (closed_) return;
    // The callback below may drop references to this window, which is still needed for
    // closeModalLayer().
    RetainGuard<SignInLayer> keep(this);
    closed_ = true;
    unschedule(sel(&SignInLayer::turnOthers));
    turnedCount_ = 0;
    SignInData::instance()->pending = 0;
    ChampionShipData::instance()->short2 = 0;
    // The callback runs before the window closes and needs both a target and a selector. The guard
    // keeps the target alive even if the call replaces or clears it here.
    if (closeTarget_ && closeSelector_) {
        RetainGuard<Object> target(closeTarget_);
        (closeTarget_->*closeSelector_)(this);
    }
    closeModalLayer(true, true);
}
