/*
 * Fills the list of received applications and sends the player's answer to each. A cell's buttons
 * and labels are created once and afterwards only refilled, while each button's tag value carries
 * its row. A press turns that value back into an entry and sends the entry's user id through
 * sendAction2003; deal2003Action requests the list again.
 */
#include "game/GameUI/FriendModel/FriendApplyLayer.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/FriendModel/FriendRowParts.h"
#include "game/data/FriendData.h"
#include "net/ByteArray.h"

using namespace engine;
using friend_rows::friendAt;

namespace {

constexpr float kLevelX = 200;
constexpr float kTextBoxHeight = 45;

// The top-left anchor lets callers place the text by its distance below the cell's top edge. On
// null the caller skips placing it, and the later refill skips it too.
LabelTTF* addText(Node* cell, int tag, const Size& box) {
    LabelTTF* label = LabelTTF::create("", "Arial", 12, box, gl::TextHAlign::Left);
    if (!label) return nullptr;
    label->setColor(kColorBlack);
    label->setAnchorPoint(Point(0, 1));
    cell->addChild(label, 1, tag);
    return label;
}

}  // namespace

bool FriendApplyLayer::init() {
    return initList(260, 10);
}

void FriendApplyLayer::initFriendInfo() {
    sendAction2001(3);
}

void FriendApplyLayer::deal2003Action() {
    initFriendInfo();
}

CCListViewCell* FriendApplyLayer::tableCellAtIndex(CCListView* view, unsigned i) {
    const FriendInfo* e = friendAt(static_cast<int>(i));
    if (!e) return nullptr;
    bool fresh = false;
    CCListViewCell* cell = friend_rows::rowCell(view, cellSize_, &fresh);
    if (!cell) return nullptr;
    // Only a new cell gets children; a reused one already holds them under their tags.
    if (fresh) {
        const float x0 = friend_rows::textLeft(cell);
        CCButton* refuse =
            window_parts::captionButton(this, sel(&FriendApplyLayer::refuseCallBack), "REFUSE_BT", "20301",
                                        "20302", nullptr, 16, friend_rows::kCellButtonPriority);
        CCButton* agree =
            window_parts::captionButton(this, sel(&FriendApplyLayer::agreeCallBack), "AGREED_TO", "20301",
                                        "20302", nullptr, 16, friend_rows::kCellButtonPriority);
        // The text wraps before the buttons: the agree button, left of the
        // refuse button, stands in the text's lines.
        float buttonsLeft = cellSize_.width - 20;
        // With a cell 400 wide and buttons 60 wide, refuse is centred at 350 and agree at 280,
        // covering 320 to 380 and 250 to 310; buttonsLeft ends at 250, agree's left edge.
        if (refuse) {
            const Size bs = refuse->getContentSize();
            refuse->setPosition(cellSize_.width - 20 - bs.width / 2, bs.height / 2 + 10);
            cell->addChild(refuse, 1, kTagRefuse);
            buttonsLeft -= bs.width;
            if (agree) {
                agree->setPosition(refuse->getPosition().x - bs.width - 10, bs.height / 2 + 10);
                cell->addChild(agree, 1, kTagAgree);
                buttonsLeft -= bs.width + 10;
            }
        }
        if (LabelTTF* name = addText(cell, kTagName, Size())) name->setPosition(x0, cellSize_.height - 10);
        if (LabelTTF* level = addText(cell, kTagLevel, Size()))
            level->setPosition(kLevelX, cellSize_.height - 10);
        // The width is kept at 1 or more, so a narrow cell can't yield a zero or negative box.
        if (LabelTTF* text =
                addText(cell, friend_rows::kTagText, Size(std::max(1.0f, buttonsLeft - x0), kTextBoxHeight)))
            text->setPosition(x0, cellSize_.height - 25);
    }
    // Runs on every fill, because a reused cell still shows the entry it held before.
    friend_rows::setHeadPicture(cell->getChildByTag(friend_rows::kTagHeadFrame), e->headImage);
    if (auto* name = dynamic_cast<LabelTTF*>(cell->getChildByTag(kTagName))) name->setString(e->roleName);
    if (auto* level = dynamic_cast<LabelTTF*>(cell->getChildByTag(kTagLevel)))
        level->setString(std::string(CCLocalizedString("LEVEL")) + strFormat("：%d", e->level));
    if (auto* text = dynamic_cast<LabelTTF*>(cell->getChildByTag(friend_rows::kTagText)))
        text->setString(e->text2);
    // The callbacks depend on this: in row 3 agree's tag value is 3004, and 3004 - 3001 gives the
    // row back.
    friend_rows::setRowTags(cell, i, {kTagRefuse, kTagAgree});
    return cell;
}

// A sender that is no button counts as row -1; without an entry nothing is sent. The first
// argument is the answer: 1 agrees, 2 refuses.
void FriendApplyLayer::agreeCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    if (const FriendInfo* e = friendAt(b ? b->getButtonTagVal() - kTagAgree : -1))
        sendAction2003(1, e->userId);
}

void FriendApplyLayer::refuseCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    if (const FriendInfo* e = friendAt(b ? b->getButtonTagVal() - kTagRefuse : -1))
        sendAction2003(2, e->userId);
}

void FriendApplyLayer::onReply(ByteArray* reply) {
    FriendPubliclayer::onReply(reply);
}
