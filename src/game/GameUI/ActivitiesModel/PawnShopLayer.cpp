/*
 * Draws the pawn shop tab and carries its two transactions. Entering the layer requests 1509; the
 * reply makes loadPawnShop build the cards and counters and then fill in the figures from
 * PawnData. selected_ is shared by the card presses, the detail area, the reward list and the
 * outgoing requests. A successful 1510 or 1511 floats a picture with an amount up the screen and
 * requests 1509 again, so new figures arrive by the same path as the first ones.
 */
#include "game/GameUI/ActivitiesModel/PawnShopLayer.h"

#include <cmath>

#include "CCKit/BYGraySprite.h"
#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/Director.h"
#include "engine/label/LabelAtlas.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/ActivitiesModel/DelicacyLayer.h"
#include "game/GameUI/RollMenuLayer/RollMenuLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabLayerRegistry.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/PawnData.h"
#include "game/data/RmsScreenModelData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr const char* kCostPicture = "601002001";
constexpr const char* kGainPictures[] = {"601001001", "601007001", "601002004"};
constexpr const char* kCounterIcons[] = {"9101", "9102", "cw_bg_3", "w_5012"};
constexpr ccColor3B kCardNameColour{254, 254, 10};
constexpr ccColor3B kCardStroke{10, 10, 10};

// Gives null for a negative index or one past the end, so a short list from the server is handled
// by the callers' null tests. The pointer aims into the PawnData vector: look it up again after a
// reply instead of storing it, since refilling the vector can invalidate it.
const PawnInfo* pawnAt(int i) {
    const std::vector<PawnInfo>& pawns = PawnData::instance()->pawns;
    return i >= 0 && i < static_cast<int>(pawns.size()) ? &pawns[static_cast<size_t>(i)] : nullptr;
}

Sprite* maybeGrey(const char* base, bool grey) {
    const std::string file = FIT_STR(base, "png");
    return grey ? BYGraySprite::create(file.c_str()) : getCCSprite(file.c_str(), nullptr);
}

// The lookup takes eight bits, so an id must lie within 0 to 255 to find its own record; the pawn
// modules start at 100. Without a record the toast gets an empty text.
void lockedText(short moduleId) {
    const RmsScreenModelInfo* m = RmsScreenModelData::instance()->getRmsScreenModelInfoById(static_cast<uint8_t>(moduleId));
    toast(m ? m->text2 : std::string());
}

}  // namespace

PawnShopLayer* PawnShopLayer::create() {
    return createWithInit(new PawnShopLayer(), [](PawnShopLayer* l) { return l->init(); });
}

bool PawnShopLayer::init() {
    if (!Layer::init()) return false;
    initPawnShop();
    return true;
}

// Sets up the parts that need no server data; cards and counters wait for the first 1509 reply.
// detail_ has to exist before that reply, because loadClickPawn empties it without a null test.
void PawnShopLayer::initPawnShop() {
    const Size win = Director::instance()->getWinSize();
    addBox(this, "1006", Size(win.width + 12, 296), {Point(win.width / 2, 142)});
    shopkeeper_ = DelicacyLayer::createShopkeeper(this);
    if (shopkeeper_) {
        const Size s = shopkeeper_->getContentSize();
        shopkeeper_->setAnchorPoint(Point(0, 0.5f));
        shopkeeper_->setScale(1.3f);
        shopkeeper_->setPosition(s.width / 2 + 30, s.height / 2 - 70);
        addChild(shopkeeper_, 2);
    }
    detail_ = Node::create();
    detail_->setPosition(win.width / 2, 30);
    addChild(detail_, 3, kTagDetail);
}

void PawnShopLayer::onEnter() {
    const ReplyGate::Asking asking(gate_);
    Layer::onEnter();
    IntoDealNetCommand();
    GameAction::Instance()->ActionRequest(1509);
}

void PawnShopLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

// Ties the replay to visibility. Showing the tab plays the figure at once, as the timer's first
// call comes an interval later; hiding it halts a running animation.
void PawnShopLayer::setVisible(bool visible) {
    Layer::setVisible(visible);
    if (visible) {
        DelicacyLayer::replay(shopkeeper_);
        schedule(sel(&PawnShopLayer::replayShopkeeper), kReplayInterval);
    } else {
        if (shopkeeper_) shopkeeper_->stopAnimation();
        // Drops every selector of this layer, not just the replay. A timer added to the layer
        // later would stop here too and has to be started again in the branch above.
        unscheduleAllSelectors();
    }
}

// Leaves the figure stopped at animation 0 when a run ends; replayShopkeeper starts the next run.
void PawnShopLayer::notifyCCMPlayerEndAnimation(CCMPlayer* player, int) {
    player->stopAnimation();
    player->setAnimation(0);
}

void PawnShopLayer::replayShopkeeper(float) {
    DelicacyLayer::replay(shopkeeper_);
}

short PawnShopLayer::moduleOfCard(int i) const {
    const PawnInfo* p = pawnAt(i);
    return p ? p->short1 : static_cast<short>(kFirstPawnModule + i);
}

// ---------------------------------------------------------------- replies

void PawnShopLayer::cmdHandle(ByteArray* msg) {
    if (!gate_.hear(msg)) return;
    const ReplyGate::Asking asking(gate_);
    RetainGuard<PawnShopLayer> keep(this);
    switch (msg->cmd) {
        // Nothing is read from msg here: the figures come from PawnData, which has to be filled
        // before this handler runs.
        case 1509:
            loadPawnShop();
            break;
        case 1510: {
            const ReplyResult result = readResult(msg);
            if (!result.ok()) {
                toast(result.message);
                break;
            }
            // Picture and amount come from the selected pawn, not from the reply; int2 is the
            // figure loadClickPawn prints under the gain. Without a record the amount is 0.
            const PawnInfo* p = pawnAt(selected_);
            flyUp(kGainPictures[selected_ >= 0 && selected_ < kPawns ? selected_ : 0], p ? p->int2 : 0);
            GameAction::Instance()->ActionRequest(1509);
            break;
        }
        case 1511: {
            const ReplyResult result = readResult(msg);
            // The count follows the result in the reply, so it can be read only after readResult.
            // A failed reply leaves it unused.
            const int count = msg->read_int();
            if (!result.ok()) {
                toast(result.message);
                break;
            }
            flyUp(kCostPicture, count);
            GameAction::Instance()->ActionRequest(1509);
            break;
        }
        default:
            break;
    }
}

// ---------------------------------------------------------------- layout

void PawnShopLayer::loadPawnShop() {
    const PawnData* d = PawnData::instance();
    const int32_t values[] = {d->int1, d->int2, d->int3, d->int4};
    // Cards, frames and counter labels are made on the first reply; later ones set the counter
    // texts and reload the detail. The grey pictures and somePawnOpen_ are therefore settled by
    // the first reply.
    if (!built_) {
        built_ = true;
        for (int i = 0; i < 4; ++i) {
            // Columns start at x 40, 140, 240 and 340. The number begins 2 past the icon, so an
            // icon 20 wide in the second column puts it at 162; a missing icon counts as width 0.
            const float x = 40.0f + 100.0f * static_cast<float>(i);
            if (Sprite* frame = addPicture(this, "3021", {Point(x, 270), {0, 0.5f}, 1})) frame->setScale(0.8f);
            Sprite* icon = addPicture(this, kCounterIcons[i], {Point(x, 270), {0, 0.5f}, 2});
            const float iconWidth = icon ? icon->getContentSize().width : 0;
            counters_[i] = addLabel(this, "", "Arial", 12, kBlack, {Point(x + iconWidth + 2, 270), {0, 0.5f}, 2});
        }
        Sprite* probe = getCCSprite(FIT_STR("21010", "png").c_str(), nullptr);
        const Size card = probe ? Size(probe->getContentSize().width * 1.6f, probe->getContentSize().height * 1.6f) : Size();
        for (int i = 0; i < kPawns; ++i) {
            CCButton* b = touchArea(this, sel(&PawnShopLayer::cardCallBack), card);
            if (!b) continue;
            // Cards are one width plus 20 apart: with a width of 80 they stand at x 150, 250 and
            // 350. trunc keeps them on whole coordinates.
            b->setPosition(std::trunc((card.width + 20) * static_cast<float>(i) + 150), 210);
            addChild(b, 2, kTagCardBase + i);
            // A pawn the server hides, or one it did not send, is grey.
            const bool grey = !pawnAt(i) || RollMenuLayer::checkIsHidden(kFirstPawnModule + i);
            if (!grey) somePawnOpen_ = true;
            // The card's face scales; the touch area stays (a button's
            // origin is its centre).
            Node* face = Node::create();
            b->addChild(face, 0, kTagCardFace);
            if (Sprite* back = maybeGrey("21010", grey)) {
                back->setScale(1.6f);
                face->addChild(back, 0);
            }
            // For i from 0 to 2 the pawn pictures are 21015 to 21017 and the signs below are 21018
            // to 21020, while the name keys count from 1.
            if (Sprite* pawn = maybeGrey(strFormat("2101%d", 5 + i).c_str(), grey)) {
                pawn->setPosition(0, 10);
                face->addChild(pawn, 1);
            }
            if (Sprite* sign = maybeGrey(strFormat("210%d", 18 + i).c_str(), grey)) {
                sign->setAnchorPoint(Point(0.5f, 1));
                sign->setPosition(0, -5);
                face->addChild(sign, 2);
            }
            addShadowLabel(face, CCLocalizedString(strFormat("PAWN_NAME_%d", i + 1).c_str()), "STLiti", 15, kCardNameColour,
                           kCardStroke, {Point(0, -card.height / 2), {0.5f, 1}, 3, kTagCardName});
            face->setScale(i == selected_ ? 1.3f : 1.0f);
        }
    }
    for (int i = 0; i < 4; ++i)
        if (counters_[i]) counters_[i]->setString(getValueMaxUnit(values[i], 2));
    loadClickPawn();
}

void PawnShopLayer::cardCallBack(Object* sender) {
    auto* card = dynamic_cast<Node*>(sender);
    if (!card) return;
    selected_ = card->getTag() - kTagCardBase;
    // One pass enlarges the new choice and shrinks the previous one, so the old selection need not
    // be remembered.
    for (int i = 0; i < kPawns; ++i)
        if (Node* c = getChildByTag(kTagCardBase + i))
            if (Node* face = c->getChildByTag(kTagCardFace)) face->setScale(i == selected_ ? 1.3f : 1.0f);
    if (RollMenuLayer::checkIsHidden(moduleOfCard(selected_))) {
        lockedText(moduleOfCard(selected_));
        return;
    }
    loadClickPawn();
}

// Rebuilds what stands in detail_ for the selected pawn. The reward list and its frame are
// children of the layer instead, so they outlast the clearing and the list is merely reloaded.
void PawnShopLayer::loadClickPawn() {
    detail_->removeAllChildren();
    if (!rewardList_) {
        addBox(this, "1009", Size(130, 160), {Point(405, 90), {0.5f, 0.5f}, 3});
        addBox(this, "27001", Size(126, 156), {Point(405, 90), {0.5f, 0.5f}, 3});
        if (Sprite* strip = addPicture(this, "27004", {Point(405, 160), {0.5f, 0.5f}, 4})) {
            strip->setScale(0.6f);
            const Size s = strip->getContentSize();
            addShadowLabel(strip, CCLocalizedString("PAWN_REWARD"), "STLiti", 12, kCardNameColour, kCardStroke,
                           {Point(s.width / 2, s.height / 2), {0.5f, 0.5f}, 102, 102});
        }
        rewardList_ = CCListView::create(this, Size(122, 125), 0);
        if (rewardList_) {
            rewardList_->setDirection(1);
            rewardList_->setVerticalFillOrder(CCListView::kFillTopDown);
            rewardList_->setDelegate(this);
            rewardList_->setPosition(344, 14);
            addChild(rewardList_, 4, kTagRewardList);
        }
    }
    // Reloading comes before the record test below, so that a missing pawn leaves an empty list
    // and not the rows of the pawn shown before.
    if (rewardList_) rewardList_->reloadData();

    const PawnInfo* p = pawnAt(selected_);
    if (!p) return;  // a pawn the server did not send has no detail
    if (p->byte1 == 1) {
        if (CCButton* b = captionButton(this, sel(&PawnShopLayer::receiveCallBack), "RECEIVE_REWARDS", "20311", "20312")) {
            b->setPosition(0, 0);
            detail_->addChild(b, 1, kTagPawnButton);
        }
        addPicture(detail_, "601011001", {Point(0, 80)});
        return;
    }
    if (CCButton* b = captionButton(this, sel(&PawnShopLayer::pawnCallBack), "PAWN_BT", "20311", "20312")) {
        b->setPosition(0, 0);
        detail_->addChild(b, 1, kTagPawnButton);
        // The flag speaks for the three cards together, not for the selected one: a single open
        // pawn leaves the button enabled.
        if (!somePawnOpen_) {
            if (BYGraySprite* grey = BYGraySprite::create(FIT_STR("20311", "png").c_str()))
                b->setImageForState(grey, CCButton::kStateDisabled);
            b->setDisable(true);
        }
    }
    Sprite* cost = addPicture(detail_, kCostPicture, {Point(-60, 80)});
    // The number hangs by its top edge from the bottom of the picture: a picture 40 high centred
    // at 80 puts it at 60. Without the picture it hangs from 80.
    addLabel(detail_, strFormat("%d", p->int1), "Arial", 12, kRed,
             {Point(-60, 80 - (cost ? cost->getContentSize().height / 2 : 0)), {0.5f, 1}});
    if (Sprite* arrow = addPicture(detail_, "7025", {Point(0, 80)})) arrow->setScaleY(0.5f);
    const int kind = selected_ >= 0 && selected_ < kPawns ? selected_ : 0;
    Sprite* gain = addPicture(detail_, kGainPictures[kind], {Point(60, 80)});
    addLabel(detail_, strFormat("%d", p->int2), "Arial", 12, kRed,
             {Point(60, 80 - (gain ? gain->getContentSize().height / 2 : 0)), {0.5f, 1}});
}

void PawnShopLayer::pawnCallBack(Object*) {
    const ReplyGate::Asking asking(gate_);
    if (const PawnInfo* p = pawnAt(selected_)) GameAction::Instance()->Action1510(p->short1);
}

void PawnShopLayer::receiveCallBack(Object*) {
    const ReplyGate::Asking asking(gate_);
    GameAction::Instance()->Action1511(static_cast<int16_t>(selected_ + kFirstPawnModule));
}

// ---------------------------------------------------------------- rewards

unsigned PawnShopLayer::numberOfCellsInTableView(CCListView*) {
    const PawnInfo* p = pawnAt(selected_);
    return p ? static_cast<unsigned>(p->rewards.size()) : 0;
}

Size PawnShopLayer::cellSizeForTable(CCListView*) {
    return cellSize_;
}

CCListViewCell* PawnShopLayer::tableCellAtIndex(CCListView* view, unsigned i) {
    CCListViewCell* cell = view->dequeueCell();
    if (!cell) cell = CCListViewCell::create();
    if (!cell) return nullptr;
    // A reused cell still holds the children of the row it showed before; without this the new row
    // would be drawn on top of them.
    cell->removeAllChildren();
    cell->setContentSize(cellSize_);
    const PawnInfo* p = pawnAt(selected_);
    if (!p || i >= p->rewards.size()) return cell;
    const PawnRewardInfo& r = p->rewards[i];
    const float y = cellSize_.height / 2;
    addBox(cell, "24011", cellSize_, {Point(cellSize_.width / 2, y)});
    LabelTTF* caption = addLabel(cell, CCLocalizedString("SINGLE_COST"), "Arial", 12, kBlack, {Point(5, y), {0, 0.5f}, 1, kTagRowCaption});
    // x walks along the row: a caption 40 wide ends at 45, an icon 30 wide drawn at 0.6 takes 18
    // more, and the amount starts at 63.
    float x = 5 + (caption ? caption->getContentSize().width : 0);
    if (Sprite* icon = addPicture(cell, "9101", {Point(x, y), {0, 0.5f}, 1, kTagRowIcon})) {
        icon->setScale(0.6f);
        x += icon->getContentSize().width * 0.6f;
    }
    addLabel(cell, strFormat("%d", r.int2), "Arial", 12, kRed, {Point(x, y), {0, 0.5f}, 1, kTagRowAmount});
    if (Sprite* item = addPicture(cell, kCostPicture, {Point(cellSize_.width, y), {1, 0.5f}, 1, kTagRowPicture})) {
        item->setScale(0.5f);
        // The picture hangs by its right edge at half size, so its centre lies a quarter of its
        // full width inside the row. With a width of 40 and a row of 122 the mark is centred at
        // 112.
        const Point over(cellSize_.width - item->getContentSize().width * 0.25f, y);
        if (Sprite* mark = addPicture(cell, "20304", {over, {0.5f, 0.5f}, 2, kTagRowReached})) {
            mark->setScale(0.5f);
            mark->setVisible(r.byte1 == 1);
        }
    }
    return cell;
}

// Starts the picture centred at height 50 and the digits 5 past its right edge: on a window 480
// wide, a picture 40 wide spans 220 to 260 and the digits begin at 265. If the picture cannot be
// made, the amount is not shown either.
void PawnShopLayer::flyUp(const char* picture, int count) {
    const Size win = Director::instance()->getWinSize();
    Sprite* icon = getShopCCSprite(picture, 0, true, 4);
    if (!icon) return;
    const Size is = icon->getContentSize();
    icon->setAnchorPoint(Point(0, 0));
    icon->setPosition(win.width / 2 - is.width / 2, 50);
    addChild(icon, 100);
    riseAndFade(icon, win.height / 2, true);
    if (LabelAtlas* digits = getLabelAtlas(strFormat(":%d", count).c_str(), 2)) {
        digits->setAnchorPoint(Point(0, 0));
        digits->setPosition(win.width / 2 + is.width / 2 + 5, 50);
        addChild(digits, 100);
        riseAndFade(digits, win.height / 2, false);
    }
}

// The activities hub's tab.
engine::Node* makePawnShopTab(TabModelLayer*, int) {
    return PawnShopLayer::create();
}
