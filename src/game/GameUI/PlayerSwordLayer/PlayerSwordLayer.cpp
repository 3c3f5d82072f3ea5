/*
 * Lists the player's sword ratings two to a row in a modal window, each with a button that opens
 * the module where it can be raised. Entering requests the ratings, and reply kReplyRating makes
 * load fill the list from SwordLookData. The button's tag is the entry's index, which
 * raiseCallBack uses to find the module. Closing runs through close, directly or, during a guide
 * step, after the server has answered the guide's report. modal_ doubles as the sign that the
 * window is still open.
 */
#include "game/GameUI/PlayerSwordLayer/PlayerSwordLayer.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/RollMenuLayer/RollMenuLayer.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/CityHooks.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/StandInPopup.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/RmsSwordData.h"
#include "game/data/SwordLookData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

constexpr Size kPanel{440, 300};
constexpr Size kListSize{400, 220};
constexpr float kVisibleRows = 3;
constexpr ccColor3B kTitleStroke{101, 39, 36};
constexpr ccColor3B kRaiseColour{255, 48, 0};
constexpr ccColor3B kBlue{0, 0, 255};
// From this amount on, raiseText writes multiples instead of percent.
constexpr int kPercentLimit = 100;

}  // namespace

PlayerSwordLayer* PlayerSwordLayer::create() {
    return createWithInit(new PlayerSwordLayer(), [](PlayerSwordLayer* p) { return p->init(); });
}

// Five grades of 200 points each, with the upper bound included: 0 to 200 give 1, 201 gives 200 /
// 200 + 1 = 2, 400 still gives 2 and 1000 gives 5. A score outside 0 to 1000 gives an empty name,
// and load then draws no mark.
std::string PlayerSwordLayer::getMarkName(int score) {
    if (score < 0 || score > 1000) return std::string();
    const int grade = score <= 200 ? 1 : (score - 1) / 200 + 1;
    return strFormat("54600%d", grade);
}

// 99 becomes 99%, while 300 becomes 3 followed by the localized unit. The division is whole, so
// 250 shows as 2.
std::string PlayerSwordLayer::raiseText(int amount) {
    if (amount < kPercentLimit) return strFormat("%d%%", amount);
    return strFormat("%d%s", amount / 100, CCLocalizedString("UNIT_DOUBLE"));
}

bool PlayerSwordLayer::init() {
    if (!Node::init()) return false;
    CCModalLayer* modal = showDimmedModalLayer(120);
    // Leaves before the city is paused, so a failed window needs no matching pause(false).
    if (!modal) return false;
    modal_ = modal;
    const Size win = Director::instance()->getWinSize();
    setContentSize(win);
    // The modal layer holds this window as its child, so dismissing the modal is what removes it.
    modal->addChild(this, 1, CCModalLayer::kTagContent);
    window_parts::addBox(this, "1006", kPanel, {Point(win.width / 2, win.height / 2)});
    close_ = getButton(this, sel(&PlayerSwordLayer::closeCallBack), FIT_STR("20201", "png").c_str(),
                       FIT_STR("20202", "png").c_str(), nullptr, nullptr, nullptr, window_parts::kButtonPriority,
                       "STLiti", 16, false);
    if (close_) {
        close_->setPosition(434, 284);
        addChild(close_, 2, kTagClose);
        // If the newbie guide is waiting for this window, it is pointed at the close button;
        // closeCallBack handles the step after that.
        NewbieGuideLayer* guide = NewbieGuideLayer::existing();
        if (guide && guide->checkGuideIndex(kGuideClose, 1)) guide->setGuideIndex(close_);
    }
    if (CCLabelExtShadow* title = CCLabelExtShadow::create(CCLocalizedString("LOCAL_SWORD_TITLE"), "STLiti", 20)) {
        title->setTextColor(window_parts::kWhite);
        title->setStrokeColor(kTitleStroke);
        // Half the width is taken off to centre the title on x 240: a title 100 wide gets x 190.
        title->setPosition(240 - title->getContentSize().width / 2, 280);
        addChild(title, 1);
    }
    window_parts::addPicture(this, "20372", {Point(280, 280)});
    // Starts empty and is filled by load when the ratings arrive.
    total_ = window_parts::addLabel(this, "", "Arial", 12, window_parts::kWhite, {Point(280, 280), Point(0.5f, 0.5f), 1});
    list_ = CCMyListView::create(nullptr, kListSize, kVisibleRows, nullptr);
    if (list_) {
        list_->setPosition(win.width / 2 + 5 - kListSize.width / 2, 140 - kListSize.height / 2);
        addChild(list_, 1);
    }
    // close calls pause(false) to match this.
    CityHooks::pause(true);
    return true;
}

void PlayerSwordLayer::onEnter() {
    IntoDealNetCommand();
    Node::onEnter();
    gate_.send([] { GameAction::Instance()->Action3530(); });
}

void PlayerSwordLayer::onExit() {
    LeaveNetCommand();
    Node::onExit();
}

void PlayerSwordLayer::cmdHandle(ByteArray* reply) {
    // The null check comes first because reply->cmd is read below.
    if (!reply || !gate_.hear(reply)) return;
    if (reply->cmd == kReplyRating) {
        load();
    } else if (reply->cmd == kReplyGuide) {
        NewbieGuideLayer* guide = NewbieGuideLayer::existing();
        // Second half of closing under the guide: closeCallBack marked the step as ended, and the
        // server's answer now lets the window go.
        if (guide && guide->getCurIsEnd() && guide->checkGuideIndex(kGuideNext, 0)) close();
    }
}

void PlayerSwordLayer::notifyResponseState(ByteArray* msg) {
    gate_.failed(msg);
}

// Rebuilds the list from SwordLookData; the old cells are removed first, so a repeated reply
// doesn't add the rows twice.
void PlayerSwordLayer::load() {
    const SwordLookData* data = SwordLookData::instance();
    if (total_) total_->setString(strFormat("%d", data->int1));
    if (!list_) return;
    list_->removeAllCell();
    const Size row = list_->getSizeOfCell();
    // Two boxes share a row: with a row 400 wide each box is 190, placed at x 0 and 200.
    const Size box(row.width / 2 - 10, row.height - 10);
    const std::vector<SwordLookInfo>& entries = data->items;
    // Rounds up, so an odd last entry gets its own row: 5 entries make 3 rows, and the inner loop
    // stops at k = 4.
    for (size_t r = 0; r < (entries.size() + 1) / 2; ++r) {
        auto* cell = new CCMyListViewCell();  // the list's reference
        cell->setContentSize(row);
        for (size_t k = 2 * r; k < 2 * r + 2 && k < entries.size(); ++k) {
            const SwordLookInfo& e = entries[k];
            const RmsSwordInfo* info = RmsSwordData::instance()->getInfoByFightingScoreType(static_cast<uint8_t>(e.byte1));
            // An entry without a record leaves its place empty; the others keep their positions
            // because these depend on k.
            if (!info) continue;
            Node* holder = Node::create();
            holder->setContentSize(box);
            holder->setPosition(k % 2 == 0 ? 0 : row.width / 2, 10);
            cell->addChild(holder, 0, kTagBox + static_cast<int>(k));
            window_parts::addBox(holder, "3006", box, {Point(), Point(0, 0)});
            window_parts::addLabel(holder, info->text1, "Arial", 12, window_parts::kBlack, {Point(93, 24), Point(1, 0), 1, kTagName});
            window_parts::addLabel(holder, strFormat("%d", e.int2), "Arial", 12, kBlue, {Point(130, 24), Point(1, 0), 1, kTagValue});
            // An amount of 0 means nothing is left to raise, and the text for a full score takes
            // its place.
            if (e.int3 != 0) {
                window_parts::addLabel(holder, CCLocalizedString("ALSO_ENHANCE"), "Arial", 12, kRaiseColour,
                                       {Point(45, 40), Point(0, 0), 1, kTagRaise});
                window_parts::addLabel(holder, raiseText(e.int3), "Arial", 12, kRaiseColour,
                                       {Point(130, 40), Point(1, 0), 1, kTagRaiseAmount});
            } else {
                window_parts::addLabel(holder, CCLocalizedString("SCORE_FULL"), "Arial", 12, kRaiseColour,
                                       {Point(45, 40), Point(0, 0), 1, kTagRaise});
            }
            window_parts::addLabel(holder, info->text2, "Arial", 10, window_parts::kBlack,
                                   {Point(box.width / 2, 8), Point(0.5f, 0), 1, kTagDescription});
            const std::string mark = getMarkName(e.int1);
            if (Sprite* m = mark.empty() ? nullptr : picture(mark)) {
                const Size ms = m->getContentSize();
                m->setPosition(ms.width / 2 + 1, box.height - ms.height / 2 - 2);
                holder->addChild(m, 1, kTagMark);
            }
            // The texts stay readable over the button.
            for (int tag : {kTagName, kTagValue, kTagRaise, kTagRaiseAmount})
                if (Node* text = holder->getChildByTag(tag)) holder->reorderChild(text, 2);
            CCButton* raise = window_parts::greyWhenDisabled(
                window_parts::captionButton(this, sel(&PlayerSwordLayer::raiseCallBack), "GO_TO_RAISE_SWORD", "3102",
                                            "3103"),
                "3102");
            if (raise) {
                raise->setPosition(160, 40);
                // The button is disabled when RollMenuLayer reports the target module as hidden.
                raise->setDisable(RollMenuLayer::checkIsHidden(info->byte1));
                // The tag is the index into items, not the position in the list; raiseCallBack
                // relies on it.
                holder->addChild(raise, 1, static_cast<int>(k));
            }
        }
        list_->addCell(cell);
    }
    list_->redrawList();
}

void PlayerSwordLayer::raiseCallBack(Object* sender) {
    auto* b = dynamic_cast<Node*>(sender);
    const std::vector<SwordLookInfo>& entries = SwordLookData::instance()->items;
    // The data may have been replaced since the button was made, so the index is checked against
    // the present size.
    if (!b || b->getTag() < 0 || b->getTag() >= static_cast<int>(entries.size())) return;
    const RmsSwordInfo* info =
        RmsSwordData::instance()->getInfoByFightingScoreType(static_cast<uint8_t>(entries[static_cast<size_t>(b->getTag())].byte1));
    if (!info) return;
    // The window is closed before the module opens, and the number is read while the record is at
    // hand.
    const int module = info->byte1;
    close();
    MainCityScene::openModelByModelId(static_cast<unsigned>(module));
}

void PlayerSwordLayer::closeCallBack(Object*) {
    NewbieGuideLayer* guide = NewbieGuideLayer::existing();
    if (guide && guide->checkGuideIndex(kGuideClose, 2)) {
        // The guide goes on once the server has its report (1071).
        guide->removeCurGuide();
        guide->setCurIsEnd(true);
        // The window stays open here; cmdHandle closes it when the reply arrives.
        gate_.send([] { GameAction::Instance()->Action1071(1, kGuideClose); });
        return;
    }
    close();
}

void PlayerSwordLayer::close() {
    // A second call finds modal_ null and does nothing, so the city is resumed once per window.
    if (!modal_) return;
    // Dismissing the modal may release this window, and the method still has to return through it.
    RetainGuard<PlayerSwordLayer> keep(this);
    CCModalLayer* modal = modal_;
    modal_ = nullptr;
    modal->dimiss(0.1f);
    CityHooks::pause(false);
}
