/*
 * Fills and runs one popup that has two entry points. Both factories build a hidden frame with
 * initFrame, then a load method adds the contents and ends in popIn, which shows the modal layer
 * and scales the box up. The sign-in form may have to wait: without usable kept contents it sends
 * 1750, and cmdHandle fills the box when the answer comes. Buttons and replies lead to close,
 * where closing_ lets the path run once. playOpening raises the same flag early to block input
 * during its animation, and openingDone lowers it again just before closing.
 */
#include "game/GameUI/SurpriseLayer/SurpriseLayer.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/base/Clock.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/RollMenuLayer/RollMenuLayer.h"
#include "game/GameUI/SignInLayer/SignInLayer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/PictureFrames.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/StandInPopup.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/BattleData.h"
#include "game/data/EquipData.h"
#include "game/data/MainCityData.h"
#include "game/data/RecordReader.h"
#include "game/data/SignInData.h"
#include "game/data/SignInSurpriseData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr int kTypeEquipment = 201;
constexpr int kTypePiece = 202;
constexpr int kTypeManual = 1001;
constexpr int kTypeFragment = 1002;
// Compared with kind_, unlike the item types above.
constexpr int kKindAfterEncounter = 2;
constexpr int kReceiveLevel = 5;  // the equipment's receive button shows above this level
constexpr int kModuleManuals = 33;
constexpr int kModuleRecharge = 67;
const Point kIconAt(60, 180);

void floatingTip(const std::string& text) {
    TipsActionLayer::ShowTips(text, 0.5f, 13, kWhite, "w_2004");
}

// Kept at 64 bits so that adding or subtracting seconds cannot overflow before the callers clamp
// the result.
int64_t now() {
    return Clock::current().epochSeconds();
}

bool guideAt(short id, short step) {
    return NewbieGuideLayer::instance()->checkGuideIndex(id, step);
}

}  // namespace

SurpriseLayer* SurpriseLayer::createWithSignInSurprise(int32_t surpriseId, short kind) {
    return createWithInit(new SurpriseLayer(), [&](SurpriseLayer* p) {
        p->surpriseId_ = surpriseId;
        // The kind must be set before initFrame, which picks the title by it.
        p->kind_ = kind;
        if (!p->initFrame()) return false;
        const SignInSurpriseData* kept = SignInSurpriseData::instance();
        // Kept contents only of this surprise, and only while it counts down.
        if (kept->surpriseId != 0 && kept->askedId == surpriseId && kept->readyAt > now()) {
            p->loadSignInSurprise();
        } else {
            // Raised before the send, because cmdHandle takes a 1750 answer only while this flag
            // is up. Until then the box stays hidden at scale 0.
            p->awaitingContents_ = true;
            p->gate_.send([surpriseId] { GameAction::Instance()->Action1750(surpriseId); });
        }
        return true;
    });
}

SurpriseLayer* SurpriseLayer::createWithItemSurprise(int32_t itemId, std::string storageId, int32_t count,
                                                     short kind) {
    return createWithInit(new SurpriseLayer(), [&](SurpriseLayer* p) {
        p->itemId_ = itemId;
        // Kept for the 1046 request, which actionCallBack sends only when the player taps the
        // action button.
        p->storageId_ = std::move(storageId);
        p->kind_ = kind;
        if (!p->initFrame()) return false;
        p->loadItemSurprise(itemId, count);
        return true;
    });
}

// Balances the retains taken by the two setters. modal_ is not held by this layer, so it is not
// released here.
SurpriseLayer::~SurpriseLayer() {
    safeRelease(target_);
    safeRelease(signInLayer_);
}

void SurpriseLayer::setTarget(Object* target) {
    if (target == target_) return;
    // The new target is retained before the old one is released, so it is already held if that
    // release destroys objects that refer to it. Null just drops the old target.
    if (target) target->retain();
    safeRelease(target_);
    target_ = target;
}

// Keeps the same order as setTarget; the early return for an equal pointer avoids a needless
// retain and release.
void SurpriseLayer::setSignInLayer(SignInLayer* layer) {
    if (layer == signInLayer_) return;
    if (layer) layer->retain();
    safeRelease(signInLayer_);
    signInLayer_ = layer;
}

bool SurpriseLayer::initFrame() {
    if (!Layer::init()) return false;
    CCModalLayer* modal = showDimmedModalLayer(120);
    if (!modal) return false;
    modal_ = modal;
    // As the delegate, this layer hears of the dismissal and can drop its unheld pointer.
    modal->setDelegate(this);
    const Size win = Director::instance()->getWinSize();
    setContentSize(Size(kWidth, kHeight));
    ignoreAnchorPointForPosition(false);
    // With the anchor in the middle, the position is the box's centre and the later scaling grows
    // outwards from there.
    setAnchorPoint(Point(0.5f, 0.5f));
    setPosition(win.width / 2, win.height / 2);
    modal->addChild(this, 1, CCModalLayer::kTagContent);
    // Hidden until filled.
    modal->setVisible(false);
    // The starting point of popIn's growth to full size.
    setScale(0);

    addBox(this, "1006", Size(kWidth, kHeight), {Point(kWidth / 2, kHeight / 2)});
    const char* title = "w_5015";
    if (kind_ == kKindSignIn) title = "w_5018";
    if (kind_ == kKindAfterEncounter) {
        // The reply's result code only says the record came; its grade says
        // who won (1 to 5 stars' worth, else a defeat).
        const int grade = BattleData::instance()->grade;
        // A grade of 3 gives w_5019, while 0 or 6 gives w_5017.
        title = grade > 0 && grade <= 5 ? "w_5019" : "w_5017";
    }
    addPicture(this, title, {Point(150, 240), {0.5f, 0.5f}, 2, kTagTitle});
    addBox(this, "1008", Size(250, 72), {Point(150, 176), {0.5f, 0.5f}, 1});
    return true;
}

void SurpriseLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
}

void SurpriseLayer::onExit() {
    // Undoes IntoDealNetCommand from onEnter, before the base class finishes the exit.
    LeaveNetCommand();
    Layer::onExit();
}

void SurpriseLayer::notifyCCModalLayerDidDimiss(CCModalLayer*) {
    // The pointer must not outlive the modal layer; popIn and close both test it for null.
    modal_ = nullptr;
}

// ---------------------------------------------------------------- contents

void SurpriseLayer::loadInfoUpside(int itemId) {
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(itemId);
    if (!item) return;
    Sprite* icon = getShopCCSprite(item->icon.c_str(), itemId, true, item->quality);
    if (!icon) return;
    icon->setPosition(kIconAt);
    addChild(icon, 3, kTagIcon);
    const Size is = icon->getContentSize();
    if (kind_ == kKindSignIn) addPicture(icon, "549003", {Point(-4, is.height + 4), {0, 1}, 20});
    if (item->type == kTypeFragment) {
        addPicture(icon, "8070", {Point(16, is.height - 8), {0.5f, 0.5f}, 20});
        addLabel(icon, CCLocalizedString("FRAGMENT"), "STLiti", 14, kWhite, {Point(16, is.height - 8), {0.5f, 0.5f}, 21});
    }
    if (CCLabelExtShadow* name = CCLabelExtShadow::create(item->name.c_str(), "STLiti", 16)) {
        name->setTextColor(getCCC3ByColorId(static_cast<unsigned char>(item->quality)));
        name->setPosition(182, 194 + name->getContentSize().height / 2);
        addChild(name, 3, kTagName);
    }
}

// Reads everything from SignInSurpriseData, so that record must be filled first: either it is
// still valid from an earlier reply, or readContents has just run.
void SurpriseLayer::loadSignInSurprise() {
    filled_ = true;
    const SignInSurpriseData* d = SignInSurpriseData::instance();
    loadInfoUpside(d->surpriseId);
    addLabel(this, d->text1, "Arial", 11, kBlack, {Point(180, 180), {0.5f, 0.5f}, 3, kTagText}, 180);
    LabelTTF* caption =
        addLabel(this, CCLocalizedString("COUNT_DOWN_OF_RECEIVE_SURPRISE"), "Arial", 11, kBlack, {Point(160, 140), {0, 0.5f}, 3});
    if (CCTimerLabel* timer = CCTimerLabel::initTimerLabel(kTagTimer)) {
        timer->setFontSize(11);
        timer->setUseColor(kBrown);
        timer->setAnchorPoint(Point(0, 0.5f));
        // The timer begins where the translated caption ends: a caption 80 wide puts it at x 240,
        // a missing one at 160.
        timer->setPosition(160 + (caption ? caption->getContentSize().width : 0), 140);
        addChild(timer, 3, kTagTimer);
        // Never a count below zero.
        timer->startTimer(static_cast<int>(std::clamp<int64_t>(d->readyAt - now(), 0, INT32_MAX)));
    }

    // The rewards on their shelf.
    Sprite* shelf = addPicture(this, "542006", {Point(150, 92), {0.5f, 0.5f}, 1});
    // Without the shelf picture the width falls back to 260, which makes the strip above it 210
    // long; the max below keeps that strip at least 1 long.
    const float shelfWidth = shelf ? shelf->getContentSize().width : kWidth - 40;
    addBox(this, "3215", Size(std::max(1.0f, shelfWidth - 50), 20), {Point(150, 126), {0.5f, 0.5f}, 1});
    addPicture(this, "549002", {Point(150, 126), {0.5f, 0.5f}, 2});
    Node* row = Node::create();
    row->setScale(0.8f);
    row->setAnchorPoint(Point(0.5f, 0.5f));
    float x = 0, height = 0;
    for (const RmsMarketItemInfo& reward : d->goods) {
        const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(reward.id);
        // A reward with no table entry or no icon is skipped before x moves, so it leaves no gap
        // in the row.
        if (!item) continue;
        Sprite* icon = getShopCCSprite(item->icon.c_str(), item->id, true, item->quality);
        if (!icon) continue;
        const Size is = icon->getContentSize();
        icon->setAnchorPoint(Point(0, 0.5f));
        icon->setPosition(x, 0);
        row->addChild(icon);
        addLabel(icon, item->name, "Arial", 12, kBlack, {Point(is.width / 2, -8), {0.5f, 1}});
        // Made without a parent, because the badge behind it is sized from the text's width; the
        // label joins the icon once its place is known.
        LabelTTF* count = addLabel(nullptr, getValueMaxUnit(reward.count, 2), "Arial", 10, kYellow, {Point()});
        const float textWidth = count ? count->getContentSize().width : 0;
        // A text 10 wide gets the shortest badge, 20 long, and one 30 wide gets 42.
        const float length = textWidth <= 12 ? 20 : textWidth + 12;
        const Point badgeAt(length / 2, is.height - 8);
        // The box is built 16 wide and length high, then turned by 90 degrees, so it lies across
        // the icon with its left end at x 0.
        if (NineSliceSprite* badge = addBox(icon, "2000", Size(16, length), {badgeAt, {0.5f, 0.5f}, 1}))
            badge->setRotation(90);
        if (count) {
            count->setPosition(badgeAt);
            icon->addChild(count, 2);
        }
        x += is.width + 2;
        // The middle line is known only after the tallest icon, so icons stay at y 0 until the
        // loop further down moves them.
        height = std::max(height, is.height);
    }
    // Each icon leaves a gap of 2 behind it, and the last gap is taken off: two icons 60 wide give
    // x 124 and a row of 122. With no icons the max gives 0 instead of -2.
    row->setContentSize(Size(std::max(0.0f, x - 2), height));
    row->setPosition(150, 90);
    addChild(row, 3, kTagRewards);
    // The row's icons sit on its middle line.
    for (Node* icon : each<Node>(row->getChildren())) icon->setPositionY(height / 2);

    // The reply's byte picks the buttons: non-zero offers only the receive button, zero offers the
    // close and voucher pair.
    if (d->byte1 != 0) {
        if (CCButton* b = captionButton(this, sel(&SurpriseLayer::receiveCallBack), "EQUIPMENT_RECEIVED")) {
            b->setPosition(150, 28);
            addChild(b, 4, kTagReceive);
        }
    } else {
        if (CCButton* b = captionButton(this, sel(&SurpriseLayer::closeCallBack), "CLOSE_BT")) {
            b->setPosition(70, 28);
            addChild(b, 4, kTagClose);
        }
        if (CCButton* b = captionButton(this, sel(&SurpriseLayer::voucherCallBack), "VOUCHER")) {
            b->setPosition(230, 28);
            addChild(b, 4, kTagVoucher);
        }
    }
    popIn();
}

// Fills the new-item form. Without a table entry the popup still opens, but with an empty text and
// no action button.
void SurpriseLayer::loadItemSurprise(int itemId, int count) {
    filled_ = true;
    loadInfoUpside(itemId);
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(itemId);
    std::string text;
    const char* actionKey = nullptr;
    bool receive = true;
    if (item) {
        // Both values are kept for later: the first goes out with request 1046, and the type
        // decides whether receiveCallBack shows its hint.
        storageItemKind_ = item->short1;
        itemType_ = item->type;
        text = item->description;
        switch (item->type) {
            case kTypeEquipment:
                // The two attribute lines are added only when the linked equipment record is
                // found; otherwise the plain description stays.
                if (const EquipInfo* e = EquipData::instance()->getEquipInfoFoShopId(item->linkedId))
                    text = strFormat("%s\n%s%s\n%s%s", item->description.c_str(), CCLocalizedString("MAIN_ATTR"),
                                     e->text3.c_str(), CCLocalizedString("SUB_ATTR"), e->text4.c_str());
                actionKey = "AUTO_WEAR_EQUIP";
                // At level 5 or below only the action button is offered; from level 6 both buttons
                // can show.
                receive = MainCityData::instance()->level > kReceiveLevel;
                break;
            case kTypeManual:
                actionKey = "AUTO_EQUIP_METHOD";
                break;
            case kTypeFragment:
                actionKey = "GOTO_PLUNDER";
                break;
            default:
                break;
        }
    }
    addLabel(this, text, "Arial", 11, kBlack, {Point(184, 174), {0.5f, 0.5f}, 3, kTagText}, 180);
    addLabel(this, CCLocalizedString("GOT_NUMBER"), "Arial", 13, kBlack, {Point(168, 86), {1, 0.5f}, 3});
    addLabel(this, strFormat("%d", count), "Arial", 14, kRed, {Point(170, 86), {0, 0.5f}, 3, kTagCount});

    // These guide steps withhold the receive button at whatever level, so an action button, where
    // there is one, stands alone in the middle.
    if (guideAt(220, 4) || guideAt(210, 4)) receive = false;
    if (actionKey) {
        actionButton_ = captionButton(this, sel(&SurpriseLayer::actionCallBack), actionKey);
        if (actionButton_) {
            // A pair of buttons stands at x 70 and 230, a single one at 150.
            actionButton_->setPosition(receive ? 230 : 150, 36);
            // The item type doubles as the button's tag, which actionCallBack switches on, so 201,
            // 1001 and 1002 must stay equal to kTagEquipment, kTagManual and kTagFragment. A
            // non-null actionKey implies that item is not null.
            addChild(actionButton_, 4, item->type);
        }
    }
    if (receive)
        if (CCButton* b = captionButton(this, sel(&SurpriseLayer::receiveCallBack), "EQUIPMENT_RECEIVED")) {
            b->setPosition(actionButton_ ? 70 : 150, 36);
            addChild(b, 4, kTagReceive);
        }
    popIn();
}

// Last step of both load methods. The guide is placed only after the 0.3 s growth, when the action
// button has reached its full size and final position.
void SurpriseLayer::popIn() {
    if (modal_) modal_->setVisible(true);
    setVisible(true);
    runAction(Sequence::create(ScaleTo::create(0.3f, 1.0f), CallFunc::create(this, sel(&SurpriseLayer::placeGuide))));
}

void SurpriseLayer::placeGuide() {
    // The sign-in form and popups without an action button have nothing for the guide to point at.
    if (kind_ == kKindSignIn || !actionButton_) return;
    if (guideAt(110, 3) || guideAt(220, 2) || guideAt(220, 4) || guideAt(210, 4) || guideAt(140, 5))
        NewbieGuideLayer::instance()->setGuideIndex(actionButton_);
}

// ---------------------------------------------------------------- replies

void SurpriseLayer::cmdHandle(ByteArray* msg) {
    // The gate is asked first, so it hears the message even when the popup is closing and ignores
    // the contents.
    if (!gate_.hear(msg) || closing_) return;
    // close can run the target's callback and dismiss the modal layer that holds this one, so the
    // guard keeps the object alive until the handler returns.
    RetainGuard<SurpriseLayer> keep(this);
    if (msg->cmd == 1750 && awaitingContents_) {
        // Lowered before loading, so a repeated 1750 is ignored and cannot add the contents a
        // second time.
        awaitingContents_ = false;
        readContents(msg);
        loadSignInSurprise();
    } else if (msg->cmd == 1046 && expectingUse_) {
        // The branch tests expectingUse_ and not awaitingUse_, because an error reply lowers only
        // the latter and the use's own answer may still follow.
        expectingUse_ = awaitingUse_ = false;
        floatingTip(readResult(msg).message);
        close(true);
    }
}

void SurpriseLayer::notifyResponseState(ByteArray* msg) {
    if (!gate_.failed(msg)) return;
    // The error may be the use's (the guide's report goes with it): the piece
    // can be sent again, and its answer is still taken.
    awaitingUse_ = false;
    // Only a box still waiting for its contents is closed by an error; a filled popup stays open.
    // The close target is not run, since nothing was shown.
    if (!awaitingContents_ || closing_) return;
    RetainGuard<SurpriseLayer> keep(this);
    awaitingContents_ = false;
    close(false);
}

// Reads the 1750 answer into the shared record. The reads must keep the order of the message,
// because each one moves the position for the next.
void SurpriseLayer::readContents(ByteArray* msg) {
    SignInSurpriseData* d = SignInSurpriseData::forceInstance();
    // Remembers which surprise was asked for, so a later createWithSignInSurprise can tell whether
    // the kept contents are the same one's.
    d->askedId = surpriseId_;
    d->surpriseId = msg->read_int();
    const int64_t seconds = msg->read_int();
    // The seconds left become an absolute moment, so reopening the popup can work out what
    // remains: 90 seconds at time 1000 are stored as 1090. A negative count is taken as 0, and the
    // sum is held within 32 bits.
    d->readyAt = static_cast<int32_t>(std::clamp<int64_t>(now() + std::max<int64_t>(0, seconds), 0, INT32_MAX));
    d->text1 = msg->read_wstring();
    records::readList(*msg, d->goods, [](ByteArray& b, RmsMarketItemInfo& g) {
        g.id = b.read_int();
        g.count = b.read_int();
    });
    d->byte1 = msg->read_byte();
    // Keeps the sign-in record's ready time in step with the one just read.
    SignInData::instance()->readyAt = d->readyAt;
}

// ---------------------------------------------------------------- buttons

void SurpriseLayer::receiveCallBack(Object*) {
    if (closing_) return;
    RetainGuard<SurpriseLayer> keep(this);
    // The sign-in form sends 1751 directly, not through gate_, because this popup is closing and
    // does not handle that answer.
    if (kind_ == kKindSignIn) {
        close(false);
        // The city reads the answer.
        GameAction::Instance()->Action1751(SignInData::instance()->surpriseId);
        return;
    }
    // The new-item form sends no request here; it runs the close target and, for three of the item
    // types, shows a hint.
    close(true);
    if (itemType_ == kTypeEquipment || itemType_ == kTypePiece || itemType_ == kTypeFragment)
        floatingTip(CCLocalizedString("GET_WUXUE_HINT"));
}

void SurpriseLayer::closeCallBack(Object*) {
    if (closing_) return;
    // With a target and selector set, the opening effect plays first and openingDone closes with
    // the callback. Otherwise the popup goes at once and the callback does not run.
    if (kind_ == kKindSignIn && target_ && selector_) {
        playOpening();
        return;
    }
    close(false);
}

void SurpriseLayer::voucherCallBack(Object*) {
    if (closing_) return;
    // Held across the close, which may drop the last other reference before the module is opened.
    RetainGuard<SurpriseLayer> keep(this);
    close(false);
    MainCityScene::openModelByModelId(kModuleRecharge);
}

void SurpriseLayer::actionCallBack(Object* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    // awaitingUse_ refuses a second tap while a use is out; an error reply lowers it, so the
    // button works again.
    if (closing_ || awaitingUse_ || !button) return;
    RetainGuard<SurpriseLayer> keep(this);
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    switch (button->getTag()) {
        case kTagEquipment:
            guide->removeCurGuide();
            // Both steps are checked after removeCurGuide. Guide 140 is ended and reported with
            // 1071 only at its step 6, and not while guide 110 stands at step 4.
            if (!guideAt(110, 4) && guideAt(140, 6)) {
                guide->setCurIsEnd(true);
                GameAction::Instance()->Action1071(1, 140);
            }
            break;
        case kTagManual:
            if (guideAt(210, 5)) {
                guide->removeCurGuide();
                guide->setCurIsEnd(true);
                GameAction::Instance()->Action1071(1, 210);
            }
            break;
        case kTagFragment:
            // A fragment is not used from here: the manuals module opens, the popup closes without
            // its callback, and the return skips request 1046 below.
            MainCityScene::openModelByModelId(kModuleManuals);
            close(false);
            return;
        default:
            // An unexpected tag must leave here, or the use request below would go out for it.
            return;
    }
    // Both flags go up before the send: one blocks further taps, the other lets cmdHandle take the
    // answer.
    awaitingUse_ = expectingUse_ = true;
    gate_.send(
        [this] { GameAction::Instance()->Action1046(5, 0, "", storageId_.c_str(), storageItemKind_); });
}

void SurpriseLayer::playOpening() {
    // Set directly instead of through close: buttons and replies are ignored during the animation
    // while the modal layer stays up.
    closing_ = true;
    if (auto* timer = dynamic_cast<CCTimerLabel*>(getChildByTag(kTagTimer))) {
        timer->stopTimer();
        timer->setVisible(false);
    }
    std::vector<std::string> names = numberedPictures("", 491008001, 7);
    names.push_back("491008006");
    names.push_back("491008005");
    Sprite* effect = addPicture(this, names.front().c_str(), {kIconAt, {0.5f, 0.5f}, 10, kTagEffect});
    Animate* frames = animateFrames(pictureFrames(names), 0.1f);
    CallFunc* done = CallFunc::create(this, sel(&SurpriseLayer::openingDone));
    if (effect && frames) {
        effect->setScale(1.8f);
        effect->runAction(Sequence::create(frames, done));
    } else {
        // Without the sprite or its frames, a wait of 0.1 s for each picture still leads to
        // openingDone. If that were never called, closing_ would stay up and the popup could not
        // be closed.
        runAction(Sequence::create(DelayTime::create(0.1f * static_cast<float>(names.size())), done));
    }
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(SignInSurpriseData::instance()->surpriseId);
    if (item)
        if (Sprite* showcase = addPicture(this, item->icon.c_str(), {kIconAt, {0.5f, 0.5f}, 11, kTagShowcase})) {
            showcase->setOpacity(0);
            // The item's picture lies above the effect, stays transparent for 0.7 s and then fades
            // in over 0.2 s.
            showcase->runAction(Sequence::create(DelayTime::create(0.7f), FadeIn::create(0.2f)));
        }
}

void SurpriseLayer::openingDone() {
    RetainGuard<SurpriseLayer> keep(this);
    // The icon's place in the world is taken while the popup is still on screen, because close
    // starts its removal.
    const Point from = convertToWorldSpace(kIconAt);
    const int showcase = SignInSurpriseData::instance()->surpriseId;
    // close returns at once while this flag is up, so the one raised by playOpening has to drop
    // first; close raises it again.
    closing_ = false;
    close(true);
    Scene* scene = Director::instance()->getRunningScene();
    // With no running scene or no menu bar in it, the last animation is skipped. The world point
    // is converted because the bar places things in its own coordinates.
    if (auto* bar = scene ? dynamic_cast<RollMenuLayer*>(scene->getChildByTag(MainCityScene::kTagMenuBar)) : nullptr)
        bar->runJingXiBtnAction(showcase, bar->convertToNodeSpace(from));
}

// Runs at most once for each raising of closing_. The flag goes up before the callback, so a
// callback that tries to close the popup again returns at the first test.
void SurpriseLayer::close(bool withCallBack) {
    if (closing_) return;
    RetainGuard<SurpriseLayer> keep(this);
    closing_ = true;
    if (withCallBack && target_ && selector_) {
        // The callback may replace the target through setTarget, so a separate hold keeps the
        // object alive until its method returns.
        RetainGuard<Object> target(target_);
        (target_->*selector_)(this);
    }
    // Read only after the callback, which may have led to the dismissal already. The member is
    // cleared before dimiss, so nothing reached from there can use it again.
    if (CCModalLayer* modal = modal_) {
        modal_ = nullptr;
        modal->dimiss(0.1f);
    }
}
