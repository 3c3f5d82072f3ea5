/*
 * Shows one question with its answers in random order and sends the chosen one to the server. The
 * question is looked up by id, and each answer button carries its answer id as its tag, which
 * answerCallBack sends with 1412. The reply brings the verdict and the items won, which are shown
 * before the layer closes. The gate holds back further touches while an answer is awaited, and a
 * null modal_ marks the layer as closed.
 */
#include "game/GameUI/GoOrdealModel/GoOrdealQuestionLayer.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/StandInPopup.h"
#include "game/GameUI/common/TipsActionLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/RmsGoOrdealQuestionData.h"
#include "game/data/SharedRecords.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr ccColor3B kTitleColour{250, 243, 168};
constexpr ccColor3B kTitleStroke{26, 8, 6};
constexpr float kButtonWidth = 260;

}  // namespace

GoOrdealQuestionLayer* GoOrdealQuestionLayer::create(int questionId) {
    auto* layer = new GoOrdealQuestionLayer();
    if (layer->initWithQuestion(questionId)) {
        layer->release();  // the modal layer's reference remains
        return layer;
    }
    // A failed init has attached nothing to a modal layer, so this release drops the last
    // reference.
    layer->release();
    return nullptr;
}

bool GoOrdealQuestionLayer::initWithQuestion(int questionId) {
    if (!Node::init()) return false;
    // The question first: without it nothing is put up.
    const RmsGoOrdealQuestionInfo* question =
        RmsGoOrdealQuestionData::instance()->getOrdealQuestionInfoByQuestionID(questionId);
    if (!question) return false;
    CCModalLayer* modal = showDimmedModalLayer(120);
    if (!modal) return false;
    modal_ = modal;
    questionId_ = questionId;
    const Size win = Director::instance()->getWinSize();
    setContentSize(win);
    setAnchorPoint(Point(0.5f, 0.5f));
    setPosition(win.width / 2, win.height / 2);
    modal->addChild(this, 1, CCModalLayer::kTagContent);

    if (Sprite* board = addPicture(this, "555012", {Point(win.width / 2, win.height / 2 - 8)})) {
        const float bw = board->getContentSize().width;
        addShadowLabel(board, CCLocalizedString("TITLE_OF_QUESTION_LAYER_IN_GOORDEAL"), "STLiti", 22, kTitleColour,
                       kTitleStroke, {Point(bw / 2, 244)});
        addPicture(board, "555011", {Point(bw / 2, 224), Point(0.5f, 1)});
        if (Sprite* figure = addPicture(board, "203025001", {Point(24, 160)})) figure->setScale(0.9f);
    }
    addLabel(this, question->text1, "STLiti", 20, kBlack, {Point(win.width / 2 - 60, 200), Point(0, 0.5f), 1}, 186);
    addLabel(this, RmsGoOrdealQuestionData::instance()->text, "STLiti", 14, kBrown,
             {Point(win.width / 2 - 60, 128), Point(0, 0), 1}, 186);

    // The answers in a random order.
    std::vector<RmsGoOrdealAnswerInfo> order = question->answers;
    // A shuffle from the back: each round swaps place i - 1 with one drawn from 0 to i - 1. With
    // three answers it draws from 0 to 2, then from 0 to 1; with fewer than two it does nothing.
    for (size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[static_cast<size_t>(random(0, static_cast<int>(i) - 1))]);
    // Three answers need flatter buttons to fit. The step is the height less 2, so three stand at
    // 100, 66 and 32, and two at 96 and 50.
    const bool three = order.size() > 2;
    const float height = three ? 36 : 48;
    float y = three ? 100 : 96;
    int marker = 1;
    for (const RmsGoOrdealAnswerInfo& a : order) {
        CCButton* b = touchArea(this, sel(&GoOrdealQuestionLayer::answerCallBack), Size(kButtonWidth, height));
        if (b) {
            // The normal picture is 6 narrower and 4 lower than the pressed one, so a button seems
            // to grow under the finger.
            if (NineSliceSprite* n = NineSliceSprite::create(FIT_STR("3006", "png"), Size(kButtonWidth - 6, height - 4)))
                b->setImageForState(n, CCButton::kStateNormal);
            if (NineSliceSprite* p = NineSliceSprite::create(FIT_STR("3006", "png"), Size(kButtonWidth, height)))
                b->setImageForState(p, CCButton::kStatePressed);
            b->setPosition(win.width / 2, y);
            // The tag keeps the answer's identity through the shuffle. The marker picture below
            // follows the shown place instead, starting at 555001 for the top button.
            addChild(b, 2, a.answerId);
            // A button draws its pictures about its position: children are placed from it.
            addPicture(b, strFormat("55500%d", marker).c_str(), {Point(-86, 0), Point(0.5f, 0.5f), 1});
            addLabel(b, a.text1, "Arial", 20, kBlack, {Point(24, 0), Point(0.5f, 0.5f), 1});
            answers_.push_back(b);
        }
        // Marker and height move on even when a button could not be made, so the later ones keep
        // their places.
        ++marker;
        y -= height - 2;
    }
    return true;
}

void GoOrdealQuestionLayer::onEnter() {
    IntoDealNetCommand();
    Node::onEnter();
}

void GoOrdealQuestionLayer::onExit() {
    LeaveNetCommand();
    Node::onExit();
}

void GoOrdealQuestionLayer::answerCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    // Touches are ignored after closing and while an answer is out, so one question is not
    // answered twice at once.
    if (!b || !modal_ || gate_.waiting()) return;
    const int questionId = questionId_;
    const auto answerId = static_cast<int16_t>(b->getTag());
    gate_.send([&] { GameAction::Instance()->Action1412(questionId, answerId); });
}

void GoOrdealQuestionLayer::cmdHandle(ByteArray* reply) {
    // Only the reply to this layer's own request counts; a 1412 that the gate judges otherwise
    // leaves the quiz open.
    if (!reply || reply->cmd != kReplyAnswer || !modal_ || gate_.hear(reply) != ReplyGate::kOwnAnswer) return;
    ReplyReader r(reply);
    const uint8_t result = r.u8();
    if (r.cut()) {
        // Nothing said: the quiz stays for another answer.
        toast(CCLocalizedString(kIncompleteKey));
        return;
    }
    // From here on the verdict is known, so a reply cut short in the item list still closes the
    // quiz. Items read whole are kept and the broken one is left out: cut within the third of
    // three entries, two are shown.
    std::vector<_MOVE_ITEM_INFO_> items;
    const int count = r.i16();
    for (int i = 0; i < count && !r.cut(); ++i) {
        _MOVE_ITEM_INFO_ item;
        item.id = r.i32();
        item.count = r.i32();
        // Each entry ends in a block with its own 16-bit length, which must be skipped to reach
        // the next entry.
        r.skip(r.i16());
        if (!r.cut()) items.push_back(item);
    }
    // Only 1 means right; any other value shows the wrong-answer text.
    TipsActionLayer::ShowTips(CCLocalizedString(result == 1 ? "RIGHT_ANSWER" : "WRONG_ANSWER"), 0.5f, 13, kWhite,
                              FIT_STR("w_2004", "png").c_str());
    publicMoveItem(items);
    close();
}

void GoOrdealQuestionLayer::notifyResponseState(ByteArray* msg) {
    gate_.failed(msg);
}

void GoOrdealQuestionLayer::close() {
    if (!modal_) return;
    // Dismissing the modal layer may release this node, its child, so the guard keeps it alive to
    // the end. modal_ is cleared beforehand, which makes a second call harmless.
    RetainGuard<GoOrdealQuestionLayer> keep(this);
    CCModalLayer* modal = modal_;
    modal_ = nullptr;
    modal->dimiss(0.1f);
}
