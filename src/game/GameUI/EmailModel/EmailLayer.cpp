/*
 * Lists the player's mails with their attachments and lets them be received one by one or all at
 * once. init asks for the list, the reply builds or reloads the list view, and the view then asks
 * back for the count, size and content of its rows, which are read from the shared EmailData. A
 * tap or the button sends request 2020 through gate_; operation_ and row_ record what was asked,
 * and the reply uses them to mark the mails as received locally without fetching the list again.
 */
#include "game/GameUI/EmailModel/EmailLayer.h"

#include <algorithm>
#include <cmath>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/EmailData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

constexpr Size kCell{460, 70};
constexpr float kListHeight = 210;
constexpr float kListBottom = 60;
constexpr ccColor3B kReceivedTint{165, 165, 165};

// Height 0 lets the text grow downwards within the wrap width, which is 375 for a 460 wide cell.
// It is used for measuring and must match the font and width of the body label in
// tableCellAtIndex.
LabelTTF* bodyLabel(const std::string& text, float cellWidth) {
    return LabelTTF::create(text, "Arial", 12, Size(cellWidth - 85, 0), gl::TextHAlign::Left);
}

}  // namespace

bool EmailLayer::init() {
    if (!Layer::init()) return false;
    // Sent once for each layer; entering the scene again only registers for replies and shows the
    // mails already held.
    gate_.send([] { GameAction::Instance()->ActionRequest(kReplyList); });
    return true;
}

void EmailLayer::onEnter() {
    IntoDealNetCommand();
    Layer::onEnter();
}

void EmailLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

// Null for a row past the end, including a negative row_ cast to unsigned. The pointer is good
// only until the list changes.
EmailInfo* EmailLayer::mailAt(unsigned row) const {
    std::vector<EmailInfo>& mails = EmailData::instance()->mails;
    return row < mails.size() ? &mails[row] : nullptr;
}

unsigned EmailLayer::numberOfCellsInTableView(CCListView*) {
    return static_cast<unsigned>(EmailData::instance()->mails.size());
}

void EmailLayer::cmdHandle(ByteArray* reply) {
    if (!reply || !isVisible() || !gate_.hear(reply)) return;
    if (reply->cmd == kReplyList) {
        loadEmailList();
        return;
    }
    if (reply->cmd != kReplyReceive) return;
    const ReplyResult res = readResult(reply);
    if (res.ok() && listView_) {
        std::vector<EmailInfo>& mails = EmailData::instance()->mails;
        if (operation_ == kReceiveAll) {
            // A received mail stays in the list with int3 set, which tints its row and blocks a
            // second request for it.
            for (EmailInfo& m : mails) m.int3 = 1;
            listView_->reloadData();
        } else if (EmailInfo* m = mailAt(static_cast<unsigned>(row_))) {
            m->int3 = 1;
            // Only a row that currently has a cell needs redrawing; others are built from the
            // updated mail when they scroll into view.
            if (listView_->cellAtIndex(static_cast<unsigned>(row_)))
                listView_->updateCellAtIndex(static_cast<unsigned>(row_));
        }
    }
    window_parts::toast(res.message);
}

void EmailLayer::notifyResponseState(ByteArray* msg) {
    // The gate has to hear of failures too, since both ways of receiving refuse to send while it
    // is waiting.
    gate_.failed(msg);
}

void EmailLayer::loadEmailList() {
    const float width = Director::instance()->getWinSize().width;
    if (EmailData::instance()->mails.empty()) {
        // Reloading clears rows left from an earlier list before the empty text is shown in their
        // place.
        if (listView_) listView_->reloadData();
        if (!emptyLabel_) {
            emptyLabel_ = window_parts::addLabel(this, CCLocalizedString("EMAIL_NULL"), "Arial", 15, window_parts::kBrown,
                                                 {Point(width / 2, kListBottom + kListHeight / 2), Point(0.5f, 0.5f), 1});
        }
        return;
    }
    if (emptyLabel_) {
        emptyLabel_->removeFromParent();
        emptyLabel_ = nullptr;
    }
    // The view, the footer and the button are built once, with the first list that has mails;
    // later lists only reload the rows.
    if (listView_) {
        listView_->reloadData();
        return;
    }
    // Set before the view exists, because the size callback takes the row width from it.
    cellSize_ = kCell;
    listView_ = CCListView::create(this, Size(kCell.width, kListHeight), 0);
    if (!listView_) return;
    listView_->setDirection(1);
    listView_->setVerticalFillOrder(CCListView::kFillTopDown);
    listView_->setPosition(10, kListBottom);
    listView_->setDelegate(this);
    addChild(listView_);
    listView_->reloadData();
    window_parts::addBox(this, "7021", Size(width - 4, 8), {Point((width - 4) / 2 + 2, 52)});
    window_parts::addLabel(this, EmailData::instance()->text1, "Arial", 12, window_parts::kBlack,
                           {Point(30, 30), Point(0, 0.5f)});
    receiveAll_ = window_parts::captionButton(this, sel(&EmailLayer::receiveAllCallBack), "ALL_REVEICE");
    if (receiveAll_) {
        const Size s = receiveAll_->getContentSize();
        receiveAll_->setPosition(width - 20 - s.width / 2, 30);
        addChild(receiveAll_, 1);
    }
}

void EmailLayer::receiveAllCallBack(Object*) {
    // While a request is out, operation_ must not change: the reply carries no use of its own for
    // it here, and cmdHandle would mark the wrong mails.
    if (gate_.waiting()) return;
    operation_ = kReceiveAll;
    gate_.send([] { GameAction::Instance()->Action2020(kReceiveAll, ""); });
}

void EmailLayer::tableCellTouched(CCListView*, CCListViewCell* cell) {
    if (cell) receive(cell->getIdx());
}

void EmailLayer::receive(unsigned row) {
    const EmailInfo* m = mailAt(row);
    // Mails already received and taps during a running request are ignored, which also keeps row_
    // pointing at the mail that was asked for.
    if (!m || m->int3 != 0 || gate_.waiting()) return;
    row_ = static_cast<int>(row);
    operation_ = kReceiveOne;
    const std::string id = m->text1;
    gate_.send([&] { GameAction::Instance()->Action2020(kReceiveOne, id.c_str()); });
}

float EmailLayer::rowHeight(const std::string& body, float cellWidth) {
    LabelTTF* label = bodyLabel(body, cellWidth);
    // The 40 covers the 30 above the body and 10 below it. A body 50 high gives a row of 90, with
    // the text running from 60 down to 10, unless kRowHeight is larger.
    return std::max(kRowHeight, std::floor((label ? label->getContentSize().height : 0) + 40));
}

Size EmailLayer::tableCellSizeForIndex(CCListView*, unsigned i) {
    const EmailInfo* m = mailAt(i);
    return m ? Size(cellSize_.width, rowHeight(m->text3, cellSize_.width)) : cellSize_;
}

CCListViewCell* EmailLayer::tableCellAtIndex(CCListView* view, unsigned i) {
    CCListViewCell* cell = view ? view->dequeueCell() : nullptr;
    if (!cell) cell = CCListViewCell::create();
    if (!cell) return nullptr;
    // A reused cell still holds the labels and pictures of the mail it showed before.
    cell->removeAllChildrenWithCleanup(true);
    const Size size = tableCellSizeForIndex(view, i);
    cell->setContentSize(size);
    const EmailInfo* m = mailAt(i);
    if (!m) return cell;
    const float w = size.width, h = size.height;
    const bool received = m->int3 != 0;
    std::string icon = "20900";
    short quality = 1;
    if (m->int1 != 0) {
        // Without an item, or with an id the market data does not know, the row keeps the default
        // icon and quality 1. A quality of 0 or less is raised to 1 as well.
        const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(m->int1);
        if (item) {
            icon = item->icon;
            quality = item->quality > 0 ? item->quality : 1;
        }
    }
    if (NineSliceSprite* bg = window_parts::addBox(cell, "3006", Size(w, h - 5),
                                                   {Point(0, h - 5), Point(0, 1), 0, kTagBackground}))
        bg->setColor(received ? kReceivedTint : window_parts::kWhite);
    float x0 = 0, iconX = 0;
    if (Sprite* s = getShopCCSprite(icon.c_str(), m->int1, false, quality)) {
        const float iw = s->getContentSize().width;
        // An icon 50 wide is centred at 40 and the text starts at 75, so a 375 wide body ends at
        // 450 inside the 460 wide row. Without an icon the text starts at 0.
        iconX = iw / 2 + 15;
        s->setPosition(iconX, (h - 5) / 2);
        cell->addChild(s, 0, kTagIcon);
        x0 = iconX + iw / 2 + 10;
    }
    if (Sprite* status = picture(received ? "28212" : "28211")) {
        const Size ss = status->getContentSize();
        status->setPosition(w - 5 - ss.width / 2, h - 5 - ss.height / 2 - 5);
        cell->addChild(status, 1, kTagStatus);
    }
    // The amount sits 20 below the icon's centre and one order above it, so it is drawn over the
    // picture; zero or less shows nothing.
    if (m->int2 > 0)
        window_parts::addShadowLabel(cell, getValueMaxUnit(m->int2, 2), "Arial", 15, window_parts::kYellow,
                                     ccColor3B{10, 10, 10}, {Point(iconX, (h - 5) / 2 - 20), Point(0.5f, 0.5f), 1, kTagAmount});
    window_parts::addLabel(cell, m->text2, "Arial", 12, window_parts::kBlack, {Point(x0, h - 15), Point(0, 1), 1, kTagHeading});
    window_parts::addLabel(cell, m->text4, "Arial", 12, window_parts::kBlack, {Point(w / 2, h - 15), Point(0, 1), 1, kTagCorner});
    // Wraps at the width used by bodyLabel. If only one of them changed, the row height would no
    // longer fit the text.
    window_parts::addLabel(cell, m->text3, "Arial", 12, window_parts::kBlack, {Point(x0, h - 30), Point(0, 1), 1, kTagBody}, w - 85);
    return cell;
}

// The mail window's system mail tab.
engine::Node* makeSystemMailTab(TabModelLayer*, int) {
    return EmailLayer::create();
}
