#include "game/GameUI/FriendModel/FriendPubliclayer.h"

#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/FriendModel/FriendRowParts.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/FriendData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

constexpr Size kActivityCell{230, 70};
constexpr Size kPlayerCell{460, 70};
constexpr int kActivityListHeight = 260;
constexpr int kActivityListY = 10;
constexpr float kListX = 10;

const char* emptyKey(int kind) {
    switch (kind) {
        case 1:
        case 6:
            return "NO_FRIEND_NOW";
        case 2:
            return "NO_ENEMY_NOW";
        case 3:
            return "NO_FRIEND_APPLY_NOW";
        default:
            return nullptr;
    }
}

}  // namespace

bool FriendPubliclayer::init() {
    if (!Layer::init()) return false;
    listView_ = nullptr;
    cellSize_ = Size();
    emptyLabel_ = nullptr;
    return true;
}

unsigned FriendPubliclayer::numberOfCellsInTableView(CCListView*) {
    return static_cast<unsigned>(FriendData::instance()->friends.size());
}

bool FriendPubliclayer::isShown() const {
    return friend_rows::isShownOnTop(this);
}

void FriendPubliclayer::onEnter() {
    IntoDealNetCommand();
    Layer::onEnter();
}

void FriendPubliclayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void FriendPubliclayer::sendAction2001(int opType) {
    listKind_ = opType;
    GameAction::Instance()->Action2001(static_cast<uint8_t>(opType));
}

void FriendPubliclayer::sendAction2003(int opType, int defUserId) {
    GameAction::Instance()->Action2003(static_cast<uint8_t>(opType), defUserId);
}

void FriendPubliclayer::loadFriendList() {
    if (emptyLabel_) {
        emptyLabel_->removeFromParent();
        emptyLabel_ = nullptr;
    }
    if (listView_) {
        listView_->reloadData();
    } else {
        if (listKind_ == kActivityKind) {
            cellSize_ = kActivityCell;
            listHeight_ = kActivityListHeight;
            listY_ = kActivityListY;
        } else {
            cellSize_ = kPlayerCell;
        }
        listView_ = CCListView::create(this, Size(cellSize_.width, static_cast<float>(listHeight_)), 0);
        if (!listView_) return;
        listView_->setDirection(1);
        listView_->setVerticalFillOrder(CCListView::kFillTopDown);
        listView_->setPosition(kListX, static_cast<float>(listY_));
        listView_->setDelegate(this);
        addChild(listView_);
        listView_->reloadData();
        loadOtherPrivate();
    }
    if (!FriendData::instance()->friends.empty()) return;
    const char* key = emptyKey(listKind_);
    emptyLabel_ =
        getLabel(key ? CCLocalizedString(key) : "", nullptr, "Arial", 14, Size(), gl::TextHAlign::Center);
    if (!emptyLabel_) return;
    emptyLabel_->setColor(friend_rows::kEmptyListColour);
    emptyLabel_->setPosition(getContentSize().width / 2, kEmptyLabelY);
    addChild(emptyLabel_, 1);
}

void FriendPubliclayer::cmdHandle(ByteArray* reply) {
    if (!reply || !isShown()) return;
    switch (reply->cmd) {
        case kReplyList:
            loadFriendList();
            break;
        case kReplyOperation: {
            const friend_rows::Result r = friend_rows::readResult(reply);
            if (r.ok()) deal2003Action();
            friend_rows::toast(r.message);
            break;
        }
        default:
            break;
    }
}
