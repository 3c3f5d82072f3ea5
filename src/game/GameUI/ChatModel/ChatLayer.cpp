/*
 * Shows the messages of one chat channel, posts new ones and opens what a message refers to.
 * setChatType() picks the channel and asks for page 0 with 2010; on the answer loadChatList()
 * copies the shared ChatData into chats_, from which the table methods build rows. Dragging past
 * an end asks for another page, and pageIndex_, marker_ and fresh_ carry what was asked over to
 * loadChatList(). Tapping a message can start a replay or open an item popup fed from
 * clickedChat_; tapping a head opens that player's window. While gate_ is waiting, posting and
 * paging are held back.
 */
#include "game/GameUI/ChatModel/ChatLayer.h"

#include <algorithm>
#include <cmath>

#include "CCKit/CCButton.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/PlayerModel/PlayerModel.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/HeroCardLayer.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/RmsGemData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/StaticData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

constexpr Size kCell{445, 60};
constexpr float kEditY = 22;
constexpr Size kEditSize{340, 26};
constexpr uint8_t kPlain = 0;
constexpr int16_t kEquipment = 201;
constexpr int16_t kPlainItem = 202;
constexpr int kRowButtonPriority = 0;

LabelTTF* contentLabel(const std::string& text, float width) {
    // The height of 0 lets the text wrap and grow; rows are measured and drawn with the same kind
    // of label, so both break lines alike at equal width.
    return LabelTTF::create(text, "Arial", 12, Size(width, 0), gl::TextHAlign::Left);
}

// An invisible button of a row: the list hands it the row's touches.
CCButton* rowArea(Object* target, ObjectSelector selector, const Size& size) {
    CCButton* b = getButton(target, selector, nullptr, nullptr, nullptr, nullptr, nullptr, kRowButtonPriority,
                            "STLiti", 16, false);
    if (b) b->setContentSize(size);
    return b;
}

LabelTTF* blackLabel(CCListViewCell* cell, int tag) {
    LabelTTF* label = LabelTTF::create("", "Arial", 12);
    if (!label) return nullptr;
    label->setColor(window_parts::kBlack);
    cell->addChild(label, 1, tag);
    return label;
}

}  // namespace

ChatLayer::~ChatLayer() {
    closeCurModelLayer();
}

bool ChatLayer::init() {
    if (!Layer::init()) return false;
    cellSize_ = kCell;
    return true;
}

void ChatLayer::onEnter() {
    IntoDealNetCommand();
    Layer::onEnter();
}

void ChatLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void ChatLayer::setChatType(int tab) {
    if (editBox_) editBox_->setText("");
    pageIndex_ = 0;
    marker_ = 0;
    fresh_ = true;
    if (tab == 0) channel_ = kFeed;
    else if (tab == 1) channel_ = kAllServer;
    // A page of the channel read before is not this channel's.
    gate_.forget();
    sendAction2010(0);
    buildEditRow();
}

void ChatLayer::buildEditRow() {
    // The row is built once; later tab changes keep the box, which setChatType() has emptied.
    if (editBox_) return;
    editBox_ = EditBox::create(kEditSize, NineSliceSprite::create(FIT_STR("8061", "png"), kEditSize));
    if (editBox_) {
        editBox_->setFont("Arial", 12);
        editBox_->setMaxLength(kMaxLength);
        editBox_->setInputFlag(kEditBoxInputFlagSensitive);
        editBox_->setReturnType(kKeyboardReturnTypeDone);
        editBox_->setPlaceHolder(CCLocalizedString("CHAT_INPUT_HINT"));
        editBox_->setPlaceholderFont("Arial", 12);
        editBox_->setDelegate(this);
        editBox_->setTouchPriority(window_parts::kButtonPriority);
        editBox_->setPosition(180, kEditY);
        addChild(editBox_, 1);
    }
    sendButton_ = window_parts::captionButton(this, sel(&ChatLayer::sendCallBack), "PROPAGANDA");
    if (sendButton_) {
        sendButton_->setPosition(420, kEditY);
        addChild(sendButton_, 1);
    }
}

void ChatLayer::sendAction2010(int page) {
    gate_.send([&] {
        GameAction::Instance()->Action2010(channel_, static_cast<int16_t>(page), kPageSize, 1);
    });
}

void ChatLayer::sendCallBack(Object*) {
    if (gate_.waiting()) return;  // one request at a time
    const std::string text = editBox_ ? editBox_->getText() : std::string();
    if (text.empty()) {
        window_parts::toast(CCLocalizedString("REPLY_MSG_NULL"));
        return;
    }
    // Posts go to kAllServer whichever channel is shown.
    gate_.send([&] { GameAction::Instance()->Action2008(kAllServer, 0, 0, text.c_str(), nullptr); });
}

void ChatLayer::cmdHandle(ByteArray* reply) {
    if (!reply) return;
    const ReplyGate::Heard heard = gate_.hear(reply);
    if (!heard) return;
    switch (reply->cmd) {
        case kReplyPage:
            // Only its own pages: the city's ticker reads the feed too.
            if (heard == ReplyGate::kOwnAnswer) loadChatList();
            break;
        case kReplyPost: {
            const ReplyResult res = readResult(reply);
            if (res.ok()) {
                // Emptied only after success, so a refused text stays for another try; then the
                // list starts over at page 0 to show the new message.
                if (editBox_) editBox_->setText("");
                pageIndex_ = 0;
                marker_ = 0;
                fresh_ = true;
                sendAction2010(0);
            }
            window_parts::toast(res.message);
            break;
        }
        case kReplyReplay:
        case kReplyReplayBody:
            if (heard != ReplyGate::kOwnAnswer) break;
            StaticData::instance()->battleType = kReplayBattleType;
            SceneControl::instance()->changeLayer(1);
            break;
        default:
            break;
    }
}

void ChatLayer::notifyResponseState(ByteArray* msg) {
    gate_.failed(msg);
}

void ChatLayer::loadChatList() {
    const ChatData* page = ChatData::instance();
    // The old rows go only when the new page is here, so they stay on screen while the request
    // runs.
    if (fresh_) {
        chats_.clear();
        fresh_ = false;
    }
    const size_t earlier = chats_.size();
    pages_ = std::max<int>(1, page->short4);
    // A page goes in with its order turned round, ahead of what is there: page 0 with C, B, A
    // gives rows A, B, C, and page 1 with Z, Y makes them Y, Z, A, B, C.
    chats_.insert(chats_.begin(), page->chats.rbegin(), page->chats.rend());
    if (!listView_) {
        window_parts::addBox(this, "1009", Size(465, 230), {Point(465 / 2.0f + 10, 230 / 2.0f + 40)});
        cellSize_ = kCell;
        listView_ = CCListView::create(this, Size(kCell.width, kListHeight), 0);
        if (!listView_) return;
        listView_->setDirection(1);
        listView_->setVerticalFillOrder(CCListView::kFillTopDown);
        listView_->setPosition(20, 50);
        listView_->setDelegate(this);
        addChild(listView_);
        marker_ = 0;
    }
    listView_->reloadData();
    const float top = listView_->minContainerOffset().y;
    if (top < 0) {  // taller than the view
        // The newest rows in view, or after an older page the rows above
        // from the first.
        const float y = marker_ == 0 || chats_.size() == earlier ? 0 : top;
        // An offset of 0 shows the bottom rows and top shows the first ones. An older page that
        // brought no rows leaves the size equal to earlier, and the list goes to the bottom.
        // clamp() needs top not above 0, which the test above ensures.
        listView_->setContentOffset(Point(0, marker_ == 0 ? 0 : std::clamp(y, top, 0.0f)), false);
    }
    marker_ = 0;
}

bool ChatLayer::scrollViewDragStop(const Point& offset, float threshold) {
    if (!listView_ || gate_.waiting()) return false;
    const float content = listView_->getContainer() ? listView_->getContainer()->getContentSize().height : 0;
    // Offsets run from kListHeight - content at the first row to 0 at the last. With content 300
    // taller than the view and a threshold of 40, letting go above 40 reloads page 0 and below
    // -340 asks for an older page.
    if (offset.y > threshold) {
        marker_ = 0;
        pageIndex_ = 0;
        fresh_ = true;
    } else if (offset.y < kListHeight - content - threshold) {
        // Pages count from 0: with pages_ at 3, index 2 is the last and nothing more is asked.
        if (pageIndex_ >= pages_ - 1) return false;
        marker_ = -1;
        ++pageIndex_;
    } else {
        return false;
    }
    sendAction2010(pageIndex_);
    return true;
}

const ChatInfo* ChatLayer::chatAt(int row) const {
    // The pointer leads into chats_ and is void once loadChatList() changes the list, so it must
    // not be kept.
    return row >= 0 && row < static_cast<int>(chats_.size()) ? &chats_[static_cast<size_t>(row)] : nullptr;
}

std::string ChatLayer::getRelatedContent(const ChatInfo& m) const {
    // In the feed a mark in front tells team and all-server messages apart; other values of short2
    // get none. Measuring and drawing both use this text, mark included.
    if (channel_ != kFeed) return m.text3;
    const char* mark = m.short2 == kTeam ? "TEAM_MARK" : m.short2 == kAllServer ? "ALLSERVER_MARK" : nullptr;
    return mark ? std::string(CCLocalizedString(mark)) + m.text3 : m.text3;
}

float ChatLayer::rowHeight(const ChatInfo& m) const {
    // 65 less than the row is what the text gets beside a head 50 wide: tableCellAtIndex() then
    // starts it at x0 = 60 and keeps 5 free on the right. A wider head could wrap the text into
    // more lines than measured here.
    LabelTTF* label = contentLabel(getRelatedContent(m), cellSize_.width - 65);
    // 24 above the text and 6 below make the 30, so a text 42 high asks for 72; kBaseRow is the
    // least height.
    return std::max(kBaseRow, std::floor((label ? label->getContentSize().height : 0) + 30));
}

Size ChatLayer::tableCellSizeForIndex(CCListView*, unsigned i) {
    const ChatInfo* m = chatAt(static_cast<int>(i));
    return m ? Size(cellSize_.width, rowHeight(*m)) : cellSize_;
}

CCListViewCell* ChatLayer::tableCellAtIndex(CCListView* view, unsigned i) {
    const ChatInfo* m = chatAt(static_cast<int>(i));
    const Size size = tableCellSizeForIndex(view, i);
    const float w = size.width, h = size.height;
    CCListViewCell* cell = view ? view->dequeueCell() : nullptr;
    // A new cell gets its labels and tap area once; a reused one keeps them and has them refilled
    // below.
    if (!cell) {
        cell = CCListViewCell::create();
        if (!cell) return nullptr;
        blackLabel(cell, kTagName);
        blackLabel(cell, kTagStamp);
        blackLabel(cell, kTagContent);
        if (CCButton* content = rowArea(this, sel(&ChatLayer::contentCallBack), Size())) {
            cell->addChild(content, 0, kTagContentButton);
        }
    }
    cell->setContentSize(size);
    if (!m) return cell;
    // Background, head and content depend on the row's size and message, so they are removed and
    // made anew; otherwise a reused cell would pile them up.
    cell->removeChildByTag(kTagBackground, true);
    window_parts::addBox(cell, "3005", Size(w, h - 5), {Point(5, h - 5), Point(0, 1), -1, kTagBackground});
    cell->removeChildByTag(kTagHead, true);
    float x0 = 5;
    if (Sprite* icon = getHeadCCSprite(m->text2.c_str(), 0, false, 0, 0)) {
        const Size hs = icon->getContentSize();
        if (CCButton* head = rowArea(this, sel(&ChatLayer::headCallBack), hs)) {
            head->setImageForState(icon, CCButton::kStateNormal);
            const float cx = std::floor(hs.width / 2 + 5), cy = std::floor((h - 5) / 2);
            head->setPosition(cx, cy);
            // The row number travels in the button's tag value; headCallBack() takes kTagHead off
            // again, so both sides must use the same base.
            head->setButtonTagVal(kTagHead + static_cast<int>(i));
            // The player's own head opens nothing.
            head->setDisable(m->byte2 == 1);
            cell->addChild(head, 1, kTagHead);
            x0 = cx + hs.width / 2 + 5;
        }
    }
    if (auto* name = dynamic_cast<LabelTTF*>(cell->getChildByTag(kTagName))) {
        name->setString(m->text1);
        name->setAnchorPoint(Point(0, 0));
        name->setPosition(x0, h - 24);
    }
    if (auto* stamp = dynamic_cast<LabelTTF*>(cell->getChildByTag(kTagStamp))) {
        // This label shows the field called name, while the name label shows text1.
        stamp->setString(m->name);
        stamp->setAnchorPoint(Point(0, 0));
        // The width is read after setString(), as the right alignment depends on the new text.
        stamp->setPosition(w - 5 - stamp->getContentSize().width, h - 24);
    }
    cell->removeChildByTag(kTagContent, true);
    if (LabelTTF* content = contentLabel(getRelatedContent(*m), w - 5 - x0)) {
        content->setColor(m->type == kPlain ? window_parts::kBlack : kBlue);
        content->setAnchorPoint(Point(0, 1));
        content->setPosition(x0, h - 24);
        cell->addChild(content, 1, kTagContent);
    }
    if (auto* button = dynamic_cast<CCButton*>(cell->getChildByTag(kTagContentButton))) {
        const Size bs(w - 60, h - 5);
        button->setContentSize(bs);
        // Keeps the left 60 free for the head: in a row 445 wide the area is 385 wide with its
        // centre at 252.5.
        button->setPosition(bs.width / 2 + 60, bs.height / 2);
        button->setButtonTagVal(kTagContentButton + static_cast<int>(i));
    }
    return cell;
}

void ChatLayer::headCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const ChatInfo* m = chatAt(b ? b->getButtonTagVal() - kTagHead : -1);
    if (!m || m->byte2 == 1) return;
    auto* window = new PlayerModel();
    window->setPlayerEnterType(kPlayerEnterStranger);
    window->setPlayerUserID(m->int1);
    window->setPlayerUserQuhao(m->short3);
    if (!window->init()) {
        window->release();
        return;
    }
    window->setTabIndex(0, Point(), 0, false);
}

void ChatLayer::contentCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const int row = b ? b->getButtonTagVal() - kTagContentButton : -1;
    const ChatInfo* m = chatAt(row);
    if (!m) return;
    clicked_ = row;
    if (m->type == ChatInfo::kBattleReport) {
        const std::string guid = m->text5;
        gate_.send([&] { GameAction::Instance()->Action3010(guid.c_str()); });
    } else if (m->type == ChatInfo::kItem && !popup_) {
        // A copy, since chats_ can be reloaded while the popup is open; it is taken before the
        // popup is made because the delegate methods below read it.
        clickedChat_ = *m;
        ItemInfoLayer* popup = ItemInfoLayer::create();
        if (!popup) return;
        popup_ = popup;
        popup_->retain();
        popup_->setDelegate(this);
        popup_->setItemIndex();
        // No modal layer means the popup did not open; dropping it keeps popup_ from blocking
        // later taps.
        if (!popup_->getModalLayer()) closeCurModelLayer();
    }
}

void ChatLayer::closeCurModelLayer() {
    if (!popup_) return;
    ItemInfoLayer* popup = popup_;
    // Cleared first, so a call that comes back in during release() finds nothing to do.
    popup_ = nullptr;
    popup->setDelegate(nullptr);
    popup->release();
}

std::string ChatLayer::loadTitle() {
    return CCLocalizedString("EQUIP_ITEM_INFO");
}

void ChatLayer::loadItemCard(HeroCardLayer* card) {
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(clickedChat_.int2);
    if (!card || !item) return;
    if (item->type == kEquipment) {
        card->initBgFrame(static_cast<char>(item->quality), true, true);
        card->loadRoleName(item->name.c_str(), getCCC3ByColorId(static_cast<unsigned char>(item->quality)), true);
        card->loadRoleLv(clickedChat_.short8);
        card->loadRoleHead(item->icon.c_str(), true, false, clickedChat_.int2);
        if (CCButton* frame = card->getFrameBtn()) frame->setVisible(true);
    } else if (item->type == kPlainItem) {
        card->initBgFrame(static_cast<char>(item->quality), false, false);
        card->loadRoleHead(item->icon.c_str(), false, true, item->id);
        if (CCButton* frame = card->getFrameBtn()) frame->setVisible(false);
        card->setScale(1.0f);
    }
}

std::string ChatLayer::loadItemDesc(ItemInfoLayer*) {
    const RmsMarketItemInfo* item = RmsMarketItemData::instance()->getRmsMarketItemInfo(clickedChat_.int2);
    if (!item) return std::string();
    const ChatInfo& m = clickedChat_;
    // int3 is the gem's shop id and 0 means no gem. The gem text takes five values and the plain
    // one four, in this order, and a gem that is not found gives an empty name.
    if (m.int3 != 0) {
        const RmsGemInfo* gem = RmsGemData::instance()->getGemInfoByShopid(m.int3);
        return strFormatChecked(CCLocalizedString("EQUIP_DESC_WITH_GEM"), item->name, m.short8, m.text6, m.text7,
                                gem ? gem->name : std::string());
    }
    return strFormatChecked(CCLocalizedString("EQUIP_DESC"), item->name, m.short8, m.text6, m.text7);
}

// The chat window's two tabs share one layer.
engine::Node* makeChatTab(TabModelLayer* window, int) {
    // The first tab to be made finds no layer and creates one; the second gets the same node back.
    if (auto* chat = dynamic_cast<LazyTabWindow*>(window))
        for (int tab = 0; tab < 2; ++tab)
            if (Node* shared = chat->tabLayer(tab)) return shared;
    return ChatLayer::create();
}
