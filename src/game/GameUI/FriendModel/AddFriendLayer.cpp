/*
 * Runs a window that lists players, searches for them by typed text and sends an application for a
 * chosen row. On entering it asks for the list with Action2001. The reply to that and the reply to
 * a search both pass through cmdHandle to loadAddFriendList, which builds the list view the first
 * time and reloads it afterwards. Rows are drawn straight from FriendData, so a row number is the
 * link between a button and a player. addCallBack keeps that number in applyRow_ until the
 * operation reply arrives.
 */
#include "game/GameUI/FriendModel/AddFriendLayer.h"

#include "CCKit/CCButton.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/FriendModel/FriendRowParts.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/data/FriendData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using friend_rows::friendAt;

namespace {

constexpr int kReplyList = 2001;
constexpr int kReplySearch = 2004;
constexpr int kReplyOperation = 2003;
constexpr int kPriority = -128;
constexpr float kSearchX = 420;
constexpr float kEditX = 180;
constexpr Size kEditSize{340, 26};
constexpr Point kListOrigin{10, 60};

}  // namespace

AddFriendLayer* AddFriendLayer::create() {
    auto* window = new AddFriendLayer();
    if (window->init()) return window;
    window->release();
    return nullptr;
}

// The list view is not built here: listView_ stays null until the first list or search reply, and
// cmdHandle checks for that before it touches a row.
bool AddFriendLayer::init() {
    if (!initWithBg("")) return false;
    tabTitles_.push_back("TIANJIAHAOYOU");
    loadButton(kModuleId, true, true);
    setTabIndex(0, Point(), 0, false);
    initBgFrame();
    loadAddFriendEdit();
    return true;
}

void AddFriendLayer::initBgFrame() {
    friend_rows::addPanel(this);
}

void AddFriendLayer::loadAddFriendEdit() {
    if (CCButton* search =
            window_parts::captionButton(this, sel(&AddFriendLayer::searchCallBack), "SEARCH_BT", "20301",
                                        "20302", nullptr, 16, kPriority)) {
        search->setPosition(kSearchX, editY_);
        addChild(search, 1);
    }
    runActionStop();
}

void AddFriendLayer::runActionStop() {
    // Without this guard a second call would lay another box over the first and lose the pointer
    // to it.
    if (editBox_) return;
    editBox_ = EditBox::create(kEditSize, NineSliceSprite::create(FIT_STR("8061", "png"), kEditSize));
    // If the box cannot be made, editBox_ stays null and searchCallBack treats the text as empty.
    if (!editBox_) return;
    editBox_->setFont("Arial", 12);
    editBox_->setMaxLength(kSearchMaxLength);
    editBox_->setInputFlag(kEditBoxInputFlagSensitive);
    editBox_->setReturnType(kKeyboardReturnTypeDone);
    editBox_->setPlaceHolder(CCLocalizedString("INPUT_NAMEORPASSID"));
    editBox_->setPlaceholderFont("Arial", 12);
    editBox_->setTouchPriority(kPriority);
    editBox_->setDelegate(this);
    editBox_->setPosition(kEditX, editY_);
    addChild(editBox_, 1);
}

void AddFriendLayer::onEnter() {
    TabModelLayer::onEnter();
    // Listening starts before the request goes out, so the reply finds this window ready; onExit
    // undoes the two steps in reverse.
    IntoDealNetCommand();
    sendAction2001(4);
}

void AddFriendLayer::onExit() {
    LeaveNetCommand();
    TabModelLayer::onExit();
}

void AddFriendLayer::sendAction2001(int opType) {
    // The guard needs a name: it then lives until the function returns and covers the Action call,
    // while an unnamed temporary would end before it.
    const ReplyGate::Asking asking(gate_);
    GameAction::Instance()->Action2001(static_cast<uint8_t>(opType));
}

void AddFriendLayer::searchCallBack(Object*) {
    const ReplyGate::Asking asking(gate_);
    const std::string text = editBox_ ? editBox_->getText() : std::string();
    if (text.empty()) {
        friend_rows::toast(CCLocalizedString("REPLY_MSG_NULL"));
        return;
    }
    GameAction::Instance()->Action2004(text.c_str());
}

void AddFriendLayer::addCallBack(Object* sender) {
    const ReplyGate::Asking asking(gate_);
    int row = -1;
    const FriendInfo* e = friend_rows::rowOf(sender, kTagApply, &row);
    if (!e) return;
    // The operation reply is read only for a result and a message, so the row it concerns has to
    // be remembered here.
    applyRow_ = row;
    GameAction::Instance()->Action2003(5, e->userId);
}

unsigned AddFriendLayer::numberOfCellsInTableView(CCListView*) {
    return static_cast<unsigned>(FriendData::instance()->friends.size());
}

void AddFriendLayer::loadAddFriendList() {
    // Later replies keep the view and its separator and only reload the rows, because the data
    // behind them is shared.
    if (listView_) {
        listView_->reloadData();
        return;
    }
    friend_rows::addSeparator(this);
    listView_ = friend_rows::addList(this, this, this, Size(cellSize_.width, listHeight_), kListOrigin);
}

CCListViewCell* AddFriendLayer::tableCellAtIndex(CCListView* view, unsigned i) {
    const FriendInfo* e = friendAt(static_cast<int>(i));
    if (!e) return nullptr;
    bool fresh = false;
    CCListViewCell* cell = friend_rows::rowCell(view, cellSize_, &fresh);
    if (!cell) return nullptr;
    // Children are created once per cell; a cell that is used again skips this block and only gets
    // the new row's data below.
    if (fresh) {
        if (LabelTTF* text = LabelTTF::create("", "Arial", 12, Size(), gl::TextHAlign::Left)) {
            text->setColor(kColorBlack);
            text->setAnchorPoint(Point(0, 0.5f));
            text->setPosition(friend_rows::textLeft(cell), cellSize_.height / 2);
            cell->addChild(text, 1, friend_rows::kTagText);
        }
        if (CCButton* apply =
                window_parts::captionButton(this, sel(&AddFriendLayer::addCallBack), "TO_MAKE_BT", "20301",
                                            "20302", "20303", 16, friend_rows::kCellButtonPriority)) {
            const Size bs = apply->getContentSize();
            apply->setPosition(cellSize_.width - 20 - bs.width / 2, bs.height / 2 + 10);
            cell->addChild(apply, 1, kTagApply);
        }
    }
    friend_rows::setHeadPicture(cell->getChildByTag(friend_rows::kTagHeadFrame), e->headImage);
    if (auto* text = dynamic_cast<LabelTTF*>(cell->getChildByTag(friend_rows::kTagText)))
        text->setString(strFormat("%s\n%s：%d\n%s", e->roleName.c_str(), CCLocalizedString("LEVEL"), e->level,
                                  e->text1.c_str()));
    if (auto* apply = dynamic_cast<CCButton*>(cell->getChildByTag(kTagApply))) {
        // The row goes in through setButtonTagVal because the lookup above finds the button by the
        // node tag kTagApply. With the base 2001, row 3 gets 2004, and addCallBack passes the same
        // base to rowOf.
        apply->setButtonTagVal(kTagApply + static_cast<int>(i));
        // An int1 of 1 means the application was already accepted for sending; cmdHandle writes
        // the same value after a successful operation.
        apply->setDisable(e->int1 == 1);
    }
    return cell;
}

void AddFriendLayer::cmdHandle(ByteArray* reply) {
    if (!gate_.hear(reply)) return;
    switch (reply->cmd) {
        case kReplyList:
        // A search reply is shown exactly like the list, since both are drawn from FriendData's
        // friends.
        case kReplySearch:
            loadAddFriendList();
            break;
        case kReplyOperation: {
            const ReplyResult r = readResult(reply);
            FriendInfo* e = friendAt(applyRow_);
            if (r.ok() && listView_ && e) {
                e->int1 = 1;
                // A row without a live cell needs no update: tableCellAtIndex reads int1 when it
                // next draws that row.
                if (listView_->cellAtIndex(static_cast<unsigned>(applyRow_)))
                    listView_->updateCellAtIndex(static_cast<unsigned>(applyRow_));
            }
            friend_rows::toast(r.message);
            break;
        }
        default:
            break;
    }
}
