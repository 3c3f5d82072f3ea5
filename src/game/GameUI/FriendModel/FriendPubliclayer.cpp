/*
 * Runs one list tab over the shared FriendData. A list request notes its kind in listKind_, and
 * the 2001 reply then builds the list view once, or reloads it, and puts a text in place of an
 * empty list. Rows hold no data of their own: a row number is looked up in FriendData at each use,
 * so a changed entry shows only after its row is redrawn. Entering and leaving the layer, and
 * opening and closing a child window, switch the hearing of replies on and off in pairs.
 */
#include "game/GameUI/FriendModel/FriendPubliclayer.h"

#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabModelLayer.h"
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

// Kinds 1 and 6 share one text. A kind outside the table gives null, which loadFriendList turns
// into an empty label.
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

bool FriendPubliclayer::initList(int height, int y) {
    // Names this class's init explicitly, so a tab that overrides init can call initList from its
    // override without running into itself again.
    if (!FriendPubliclayer::init()) return false;
    listHeight_ = height;
    listY_ = y;
    return true;
}

void FriendPubliclayer::redrawRow(int row) {
    // The sign is tested before the cast: -1 as unsigned would be a huge index.
    if (listView_ && row >= 0 && listView_->cellAtIndex(static_cast<unsigned>(row)))
        listView_->updateCellAtIndex(static_cast<unsigned>(row));
}

void FriendPubliclayer::tableCellWillRecycle(CCListView*, CCListViewCell* cell) {
    // A countdown waiting in a recycled cell would still end and zero its row.
    friend_rows::dropTimers(cell);
}

void FriendPubliclayer::endCooldown(CCTimerLabel* label, int base) {
    if (!label || !isShown()) return;
    const int row = label->getTag() - base;
    FriendInfo* e = friend_rows::friendAt(row);
    if (!e) return;
    // The entry is cleared before the redraw, because the redrawn cell reads its cool-down from
    // FriendData.
    e->cooldown = 0;
    redrawRow(row);
}

void FriendPubliclayer::lookAt(const FriendInfo& e, int enterType, TabModelLayerDelegate* owner) {
    LeaveNetCommand();
    friend_rows::openProfile(childWindow_, enterType, e.userId, e.short1, owner);
}

void FriendPubliclayer::childWindowClosed() {
    // The reference to the closed window goes first, then the tab hears replies again before it
    // asks for a list.
    childWindow_.closed();
    IntoDealNetCommand();
    initFriendInfo();
}

unsigned FriendPubliclayer::numberOfCellsInTableView(CCListView*) {
    return static_cast<unsigned>(FriendData::instance()->friends.size());
}

bool FriendPubliclayer::isShown() const {
    return TabModelLayer::isShownOnTop(this);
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
    // Kept for the reply, where it selects the cell size and the text of an empty list.
    listKind_ = opType;
    gate_.send([&] { GameAction::Instance()->Action2001(static_cast<uint8_t>(opType)); });
}

void FriendPubliclayer::sendAction2003(int opType, int defUserId) {
    gate_.send([&] { GameAction::Instance()->Action2003(static_cast<uint8_t>(opType), defUserId); });
}

void FriendPubliclayer::loadFriendList() {
    // The old text goes on every call, so a refilled list loses it and an empty one never shows
    // two.
    if (emptyLabel_) {
        emptyLabel_->removeFromParent();
        emptyLabel_ = nullptr;
    }
    if (listView_) {
        listView_->reloadData();
    } else {
        if (listKind_ == kActivityKind) {
            // The size must be set before addList, whose first reload already asks for it.
            // listView_ is still null during that fill.
            cellSize_ = kActivityCell;
            listHeight_ = kActivityListHeight;
            listY_ = kActivityListY;
        } else {
            cellSize_ = kPlayerCell;
        }
        listView_ =
            friend_rows::addList(this, this, this, Size(cellSize_.width, static_cast<float>(listHeight_)),
                                 Point(kListX, static_cast<float>(listY_)));
        if (!listView_) return;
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
    if (gate_.hear(reply)) onReply(reply);
}

void FriendPubliclayer::onReply(ByteArray* reply) {
    switch (reply->cmd) {
        case kReplyList:
            loadFriendList();
            break;
        case kReplyOperation: {
            const ReplyResult r = readResult(reply);
            // A refused operation skips the tab's follow-up, but its message is shown either way.
            if (r.ok()) deal2003Action();
            friend_rows::toast(r.message);
            break;
        }
        default:
            break;
    }
}
