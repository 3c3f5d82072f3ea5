/*
 * Runs a card game in a dimmed modal layer, one server answer per touch. A touch on a card comes
 * in through the cards' delegate call and sends 1411 through the gate. cmdHandle reads the reply
 * and either turns over the touched card and waits for the next touch, or ends the game and shows
 * the remaining entries. Once the cards report that they are all displayed, a touch area over the
 * whole window is added, and touching it dismisses the modal layer. modal_ and ended_ are the
 * shared state: a null modal_ means closed, and ended_ stops further asking.
 */
#include "game/GameUI/GoOrdealModel/GoOrdealLuckyCardsLayer.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/LuckyCardsLayer/LuckyCardsLayer.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/StandInPopup.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/SharedRecords.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr Size kGame{260, 240};
constexpr ccColor3B kTitleColour{250, 243, 168};
constexpr ccColor3B kTitleStroke{26, 8, 6};

}  // namespace

GoOrdealLuckyCardsLayer* GoOrdealLuckyCardsLayer::create() {
    return createWithInit(new GoOrdealLuckyCardsLayer(), [](GoOrdealLuckyCardsLayer* p) { return p->init(); });
}

GoOrdealLuckyCardsLayer::~GoOrdealLuckyCardsLayer() {
    // The cards may outlive this node through another reference, so they lose their delegate
    // before the held one is released.
    if (cards_) {
        cards_->setLuckyCardsLayerDelegate(nullptr);
        cards_->release();
    }
}

bool GoOrdealLuckyCardsLayer::init() {
    if (!Node::init()) return false;
    // The node hangs itself into the modal layer, so it lives as long as that layer keeps it.
    // Without a layer init fails before anything is attached.
    CCModalLayer* modal = showDimmedModalLayer(120);
    if (!modal) return false;
    modal_ = modal;
    const Size win = Director::instance()->getWinSize();
    setContentSize(kGame);
    setAnchorPoint(Point(0.5f, 0.5f));
    setPosition(win.width / 2, win.height / 2);
    modal->addChild(this, 1, CCModalLayer::kTagContent);
    if (Sprite* board = addPicture(this, "555012", {Point(kGame.width / 2, kGame.height / 2 - 8)})) {
        addShadowLabel(board, CCLocalizedString("TITLE_OF_LUCKY_CARDS_IN_GOORDEAL"), "STLiti", 22, kTitleColour,
                       kTitleStroke, {Point(board->getContentSize().width / 2, 244)});
    }
    cards_ = LuckyCardsLayer::create();
    if (cards_) {
        cards_->setScale(0.85f);
        cards_->setPosition(kGame.width / 2, kGame.height / 2 - 24);
        cards_->setLuckyCardsLayerDelegate(this);
        addChild(cards_, 2);
    }
    return true;
}

void GoOrdealLuckyCardsLayer::onEnter() {
    IntoDealNetCommand();
    Node::onEnter();
}

void GoOrdealLuckyCardsLayer::onExit() {
    LeaveNetCommand();
    Node::onExit();
}

void GoOrdealLuckyCardsLayer::LuckyCardsLayerClickGrid(unsigned) {
    // Unarmed (the board's preview) or a card already asked about: nothing.
    if (!canClick_ || ended_ || gate_.waiting()) return;
    // The touched index is not sent: the request is the same for each card, and the cards layer
    // itself knows which one was selected when the reply comes.
    gate_.send([] { GameAction::Instance()->Action1411(1); });
}

// Entries with a non-zero flag are gathered apart and put in front, so the first item is what the
// touched card shows. With flags 0, 1, 1, 0 on A, B, C, D the result is C, B, A, D. An entry cut
// short is dropped.
GoOrdealLuckyCardsLayer::Turn GoOrdealLuckyCardsLayer::readTurn(ByteArray* body) {
    Turn turn;
    ReplyReader r(body);
    const int count = r.i16();
    std::vector<_MOVE_ITEM_INFO_> won;
    for (int i = 0; i < count && !r.cut(); ++i) {
        _MOVE_ITEM_INFO_ item;
        item.id = r.i32();
        item.count = r.i32();
        const uint8_t flag = r.u8();
        r.skip(r.i16());
        if (r.cut()) break;
        if (flag != 0)
            won.insert(won.begin(), item);
        else
            turn.items.push_back(item);
    }
    turn.items.insert(turn.items.begin(), won.begin(), won.end());
    turn.continueValue = r.i16();
    return turn;
}

void GoOrdealLuckyCardsLayer::cmdHandle(ByteArray* reply) {
    if (!reply || reply->cmd != kReplyTurn || !gate_.hear(reply) || ended_ || !cards_) return;
    const Turn turn = readTurn(reply);
    if (turn.items.empty()) {
        // Nothing to show: the game ends as it stands.
        ended_ = true;
        for (int i = 0; i < static_cast<int>(LuckyCardsLayer::kCardCount); ++i)
            if (SingleGridLayer* c = cards_->getGrid() ? cards_->getGrid()->getCell(i) : nullptr)
                c->setIsCanClick(false);
        offerClose();
    } else if (turn.continueValue != 0) {
        cards_->TurnOverSelectedGrid(turn.items.front().id, turn.items.front().count);
    } else {
        // Set before the cards turn, so touches during the final display ask nothing more.
        ended_ = true;
        cards_->TurnOverLastSelectedGridAndFinish(turn.items);
    }
}

void GoOrdealLuckyCardsLayer::notifyResponseState(ByteArray* msg) {
    gate_.failed(msg);
}

void GoOrdealLuckyCardsLayer::LuckyCardsLayerAllGridsDisplayed() {
    offerClose();
}

void GoOrdealLuckyCardsLayer::offerClose() {
    // The tag marks the area as already added, so a second call adds no second one.
    if (!modal_ || modal_->getChildByTag(kTagCloseArea)) return;
    const Size win = Director::instance()->getWinSize();
    if (CCButton* area = touchArea(this, sel(&GoOrdealLuckyCardsLayer::closeCallBack), win)) {
        area->setPosition(win.width / 2, win.height / 2);
        modal_->addChild(area, 10, kTagCloseArea);
    }
}

void GoOrdealLuckyCardsLayer::closeCallBack(Object*) {
    if (!modal_) return;
    RetainGuard<GoOrdealLuckyCardsLayer> keep(this);
    CCModalLayer* modal = modal_;
    // Cleared first so that a repeated touch returns early; the guard keeps this node alive while
    // its parent layer is dismissed.
    modal_ = nullptr;
    modal->dimiss(0.1f);
}
