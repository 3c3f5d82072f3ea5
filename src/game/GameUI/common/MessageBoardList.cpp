/*
 * Shows a conversation as a scrolling list of bubbles and sends the player's own lines. Requests
 * go out through gate_, and cmdHandle takes the replies: a page is merged into messages_ and
 * redraws the list, while a successful send asks for the newest page again. Paging rests on three
 * shared fields: pageIndex_ is the page to ask for, fresh_ makes the next page replace the held
 * messages, and marker_ tells loadLeaveMsgList to keep the reader's place instead of showing the
 * newest row. They must be set before sendPage, because the reply is handled by their values.
 */
#include "game/GameUI/common/MessageBoardList.h"

#include <algorithm>
#include <cmath>

#include "CCKit/CCButton.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/MainCityData.h"
#include "game/data/RMSAction7013.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

constexpr Point kPanelOrigin{2, 42};
constexpr float kSendX = 420;
constexpr float kEditX = 180;
constexpr Size kEditSize{340, 26};
constexpr int kFromOther = 1;

// The fixed width, 180 - 2 * 10 = 160, wraps long text, and height 0 leaves the height to the
// text. rowHeight measures the same label that tableCellAtIndex draws, so a change of font or
// width made here keeps rows and bubbles in step.
LabelTTF* messageLabel(const std::string& text) {
    return LabelTTF::create(text, "Arial", 12,
                            Size(MessageBoardList::kBubbleWidth - 2 * MessageBoardList::kBubbleMargin, 0),
                            gl::TextHAlign::Left);
}

LabelTTF* blackLabel(CCListViewCell* cell, int tag) {
    LabelTTF* label = LabelTTF::create("", "Arial", 12);
    if (!label) return nullptr;
    label->setColor(window_parts::kBlack);
    cell->addChild(label, 1, tag);
    return label;
}

// The picture of the player's lord general.
Sprite* ownHead() {
    const GenarlInfo* lord = RMSAction7013::instance()->getRmsGenarlInfoById(MainCityData::instance()->headId);
    // Without a record for the lord the caller leaves the head frame empty.
    return lord ? picture(lord->headImage) : nullptr;
}

}  // namespace

MessageBoardList* MessageBoardList::create(float width, const Side& other) {
    return createWithInit(new MessageBoardList(),
                          [&](MessageBoardList* l) { return l->initWithSide(width, other); });
}

bool MessageBoardList::initWithSide(float width, const Side& other) {
    if (!Layer::init()) return false;
    other_ = other;
    width_ = width;
    messages_.clear();
    pageIndex_ = 0;
    marker_ = 0;
    loadLeaveMsgEdit();
    return true;
}

void MessageBoardList::loadLeaveMsgEdit() {
    sendButton_ = window_parts::captionButton(this, sel(&MessageBoardList::sendCallBack), "SEND_BT");
    if (sendButton_) {
        sendButton_->setPosition(kSendX, kEditY);
        addChild(sendButton_, 1);
    }
    // loadLeaveMsgList takes another 20 off this width when it makes the list view.
    cellSize_ = Size(width_ - 4, kBaseRow);
    window_parts::addBox(this, "1010", Size(width_ - 4, kPanelHeight), {kPanelOrigin, Point(0, 0)});
    if (editBox_) return;
    editBox_ = EditBox::create(kEditSize, NineSliceSprite::create(FIT_STR("8061", "png"), kEditSize));
    if (!editBox_) return;
    editBox_->setFont("Arial", 12);
    editBox_->setMaxLength(kMaxLength);
    editBox_->setInputFlag(kEditBoxInputFlagSensitive);
    editBox_->setReturnType(kKeyboardReturnTypeDone);
    editBox_->setPlaceholderFont("Arial", 12);
    editBox_->setDelegate(this);
    editBox_->setTouchPriority(window_parts::kButtonPriority);
    editBox_->setPosition(kEditX, kEditY);
    addChild(editBox_, 1);
}

// The first page is asked for here and not at creation; until its reply comes there is no list
// view, so other methods must expect listView_ to be null.
void MessageBoardList::onEnter() {
    IntoDealNetCommand();
    Layer::onEnter();
    sendPage();
}

void MessageBoardList::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void MessageBoardList::sendPage() {
    // The gate records the requests started inside the lambda. One started outside it would come
    // back as an unasked answer, dropped while the board is hidden, and would not hold back
    // sendCallBack or a drag.
    gate_.send([this] {
        GameAction::Instance()->Action2007(other_.userId, other_.zone, static_cast<int16_t>(pageIndex_), kPageSize);
    });
}

void MessageBoardList::sendCallBack(Object*) {
    if (gate_.waiting()) return;  // one request at a time
    const std::string text = editBox_ ? editBox_->getText() : std::string();
    if (text.empty()) {
        window_parts::toast(CCLocalizedString("REPLY_MSG_NULL"));
        return;
    }
    // The lambda runs before send returns, so it may capture the local text by reference.
    gate_.send([&] { GameAction::Instance()->Action2008(kChannel, other_.userId, other_.zone, text.c_str(), nullptr); });
}

void MessageBoardList::cmdHandle(ByteArray* reply) {
    // kNotHeard is 0, so the board's own answers pass, and so do unasked ones while it is shown.
    // hear also strikes the answered request off, so waiting() no longer counts it.
    if (!reply || !gate_.hear(reply)) return;
    switch (reply->cmd) {
        case kReplyPage:
            loadLeaveMsgList();
            break;
        case kReplySend: {
            const ReplyResult res = readResult(reply);
            if (res.ok()) {
                if (editBox_) editBox_->setText("");
                pageIndex_ = 0;
                marker_ = 0;
                // The old messages stay on screen until the page arrives. Then fresh_ clears them;
                // without it the newest page would be inserted above them as if it were an older
                // one.
                fresh_ = true;
                sendPage();
            }
            window_parts::toast(res.message);
            break;
        }
        default:
            break;
    }
}

void MessageBoardList::notifyResponseState(ByteArray* msg) {
    // Striking off the failed request lets waiting() turn false again; otherwise sending and
    // paging would stay blocked.
    gate_.failed(msg);
}

void MessageBoardList::loadLeaveMsgList() {
    const PlayerLeaveData* page = PlayerLeaveData::instance();
    if (fresh_) {
        messages_.clear();
        fresh_ = false;
    }
    // Counted after the clear, so that added is the size of this page alone and index added - 1 is
    // its newest row.
    const size_t earlier = messages_.size();
    total_ = page->short2;
    otherHead_ = page->text1;
    // The reply is newest first; the page goes above the messages held.
    messages_.insert(messages_.begin(), page->messages.rbegin(), page->messages.rend());
    const size_t added = messages_.size() - earlier;
    // An older page that brings nothing is the end, whatever the total says.
    if (marker_ != 0 && added == 0) total_ = static_cast<int>(messages_.size());
    if (!listView_) {
        // Done once, with the creation of the list view, so that later pages do not narrow the
        // rows further. A width_ of 480 gives 476 - 20 = 456.
        cellSize_.width -= 20;
        listView_ = CCListView::create(this, Size(cellSize_.width, kListHeight), 0);
        if (!listView_) return;
        listView_->setDirection(1);
        listView_->setVerticalFillOrder(CCListView::kFillTopDown);
        listView_->setPosition(kPanelOrigin.x + 10, kPanelOrigin.y + 10);
        listView_->setDelegate(this);
        addChild(listView_);
        listView_->reloadData();
        marker_ = 0;
    } else {
        listView_->reloadData();
    }
    const float top = listView_->minContainerOffset().y;
    if (top < 0) {  // taller than the view
        float y = 0;  // the newest rows in view
        if (marker_ != 0 && added > 0) {
            // The rows held before stay where they were, the newest of the
            // page just above them.
            const std::vector<float>& at = listView_->getCellPositions();
            // With top -900, a row position of 600 and marker_ -1 this gives -301. The clamp needs
            // top below 0, which the enclosing test ensures.
            y = std::clamp(top + at[added - 1] + marker_, top, 0.0f);
        } else if (marker_ != 0) {
            // An older page without messages leaves the view where it is, only pulled back into
            // range.
            y = std::clamp(listView_->getContentOffset().y, top, 0.0f);
        }
        listView_->setContentOffset(Point(0, y), false);
    }
    marker_ = 0;
}

// Returns true when the drag started a request. Drags are ignored while a request is open, so
// pageIndex_ cannot advance twice for one reply.
bool MessageBoardList::scrollViewDragStop(const Point& offset, float threshold) {
    if (!listView_ || gate_.waiting()) return false;
    const float content = listView_->getContainer() ? listView_->getContainer()->getContentSize().height : 0;
    if (offset.y > threshold) {
        marker_ = 0;
        pageIndex_ = 0;
        fresh_ = true;
    } else if (offset.y < kListHeight - content - threshold && static_cast<int>(messages_.size()) < total_) {
        // Nine rows of 75 make 675, so the oldest end lies at 220 - 675 = -455 and the drag has to
        // pass it by more than threshold. Any value but 0 marks the request as one for an older
        // page; the -1 also enters the new offset in loadLeaveMsgList.
        marker_ = -1;
        ++pageIndex_;
    } else {
        return false;
    }
    sendPage();
    return true;
}

const PlayerLeaveInfo* MessageBoardList::messageAt(unsigned i) const {
    return i < messages_.size() ? &messages_[i] : nullptr;
}

// A text 15 high gives 65, raised to 75; one 40 high gives 90. The extra 50 is the room
// tableCellAtIndex uses around the text: 10 above it and 40 below, where the stamp sits.
float MessageBoardList::rowHeight(const std::string& text) {
    LabelTTF* label = messageLabel(text);
    const float h = label ? label->getContentSize().height : 0;
    return std::max(kBaseRow, std::floor(h + 50));
}

Size MessageBoardList::tableCellSizeForIndex(CCListView*, unsigned i) {
    const PlayerLeaveInfo* m = messageAt(i);
    if (!m) return cellSize_;
    return Size(cellSize_.width, rowHeight(m->content));
}

CCListViewCell* MessageBoardList::tableCellAtIndex(CCListView* view, unsigned i) {
    const PlayerLeaveInfo* m = messageAt(i);
    CCListViewCell* cell = view ? view->dequeueCell() : nullptr;
    // Only a new cell gets the fixed children. A recycled one still shows its former message, so
    // whatever depends on the message must be set or rebuilt further down.
    if (!cell) {
        cell = CCListViewCell::create();
        if (!cell) return nullptr;
        window_parts::addPicture(cell, "20101", {Point(), Point(0, 1), 0, kTagHeadFrame});
        blackLabel(cell, kTagText);
        blackLabel(cell, kTagName);
        blackLabel(cell, kTagStamp);
    }
    const Size size = tableCellSizeForIndex(view, i);
    cell->setContentSize(size);
    if (!m) return cell;
    const float h = size.height, w = size.width;
    Node* frame = cell->getChildByTag(kTagHeadFrame);
    const Size fs = frame ? frame->getContentSize() : Size();
    const bool theirs = m->byte1 == kFromOther;
    // The two sides mirror each other. In a row 400 wide with a frame 50 wide, the other's frame
    // is at 5 and its bubble at 60; the player's frame is at 345 and the bubble at 345 - 5 - 180 =
    // 160.
    const float frameX = theirs ? 5 : w - fs.width - 5;
    if (frame) {
        frame->setPosition(frameX, h - 5);
        // The old head goes first, since a recycled cell may have belonged to the other side.
        frame->removeChildByTag(kTagHead, true);
        if (Sprite* head = theirs ? picture(otherHead_) : ownHead()) {
            head->setPosition(fs.width / 2, fs.height / 2);
            frame->addChild(head, 0, kTagHead);
        }
    }
    const float bubbleX = theirs ? 5 + fs.width + 5 : frameX - 5 - kBubbleWidth;
    if (auto* name = dynamic_cast<LabelTTF*>(cell->getChildByTag(kTagName))) {
        name->setString(theirs ? other_.name : std::string(CCLocalizedString("AM_I")));
        name->setAnchorPoint(Point(0.5f, 1));
        // Centred under the head, but a long name stays inside the row.
        const float half = name->getContentSize().width / 2;
        // With a frame 50 wide and a name 80 wide, the left side takes max(30, 42) = 42, which
        // leaves the name 2 from the row's edge.
        const float x = theirs ? std::max(fs.width / 2 + 5, half + 2) : std::min(w - 5 - fs.width / 2, w - 2 - half);
        name->setPosition(x, h - 5 - fs.height);
    }
    cell->removeChildByTag(kTagBubble, true);
    window_parts::addBox(cell, theirs ? "23201" : "23202", Size(kBubbleWidth, h - 20),
                         {Point(bubbleX, h - 5), Point(0, 1), 0, kTagBubble});
    // Rebuilt instead of given a new string: the label from blackLabel has no wrapping width, and
    // the row height was measured on a messageLabel.
    cell->removeChildByTag(kTagText, true);
    if (LabelTTF* text = messageLabel(m->content)) {
        text->setColor(window_parts::kBlack);
        text->setAnchorPoint(Point(0, 1));
        text->setPosition(bubbleX + kBubbleMargin, h - 10);
        cell->addChild(text, 1, kTagText);
    }
    if (auto* stamp = dynamic_cast<LabelTTF*>(cell->getChildByTag(kTagStamp))) {
        // The record's name field fills the stamp; the name under the head comes from other_ or
        // the AM_I text.
        stamp->setString(m->name);
        stamp->setAnchorPoint(Point(1, 0));
        stamp->setPosition(bubbleX + kBubbleWidth - kBubbleMargin, 20);
    }
    return cell;
}
