/*
 * Shows the achievements as a list and claims the one touched. Entering sends request 1775; its
 * reply makes the layer copy AchieveData's list and reload, and tableCellAtIndex() then joins each
 * entry with its definition to build a row. Touching a claimable row sends 1776. A successful
 * claim changes no entry here: it drops the kept rows, passes the reward items to publicMoveItem()
 * and sends 1775 again, so the new state arrives with the next list.
 */
#include "game/GameUI/TaskModel/AchieveIdLayer.h"

#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/RecordReader.h"
#include "game/data/RmsAchieveData.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/SharedRecords.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

constexpr ccColor3B kProgressColour{0, 201, 87};
constexpr ccColor3B kStateColour{205, 55, 0};

}  // namespace

AchieveIdLayer::~AchieveIdLayer() {
    dropRows();
}

// Balances the retain each row got in tableCellAtIndex(). Releasing and clearing belong together:
// a pointer left in the map would be handed out again as a kept row.
void AchieveIdLayer::dropRows() {
    for (auto& [i, row] : rows_) row->release();
    rows_.clear();
}

bool AchieveIdLayer::init() {
    if (!Layer::init()) return false;
    const float w = Director::instance()->getWinSize().width;
    setContentSize(Size(w, 290));
    rowSize_ = Size(w - 2, 80);
    listView_ = CCListView::create(this, Size(rowSize_.width, 265), 0);
    if (!listView_) return false;
    listView_->setDirection(1);
    listView_->setVerticalFillOrder(CCListView::kFillTopDown);
    listView_->setPosition((w - rowSize_.width) / 2, 10);
    listView_->setDelegate(this);
    addChild(listView_);
    return true;
}

void AchieveIdLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
    gate_.send([] { GameAction::Instance()->Action1775(); });
}

void AchieveIdLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

const char* AchieveIdLayer::rewardIcon(int itemId) {
    if (itemId == 1) return "9102";
    if (itemId == 2) return "9101";
    return "601011071";
}

void AchieveIdLayer::cmdHandle(ByteArray* reply) {
    if (!reply || !gate_.hear(reply)) return;
    if (reply->cmd == kReplyList) {
        achieves_ = AchieveData::instance()->achieves;
        if (listView_) listView_->reloadData();
        return;
    }
    if (reply->cmd != kReplyClaim) return;
    ReplyReader r(reply);
    ReplyResult res = r.result();
    // Read only to step past it, since the item list follows it in the reply. It comes before the
    // cut() test, so a reply that ends here counts as cut.
    r.i32();
    if (res.ok() && !r.cut()) {
        // Must happen before the next list is shown: reloadData() would otherwise get the old rows
        // back from the map, still with the state from before the claim.
        dropRows();
        std::vector<_MOVE_ITEM_INFO_> items;
        records::readList(*reply, items, [](ByteArray& b, _MOVE_ITEM_INFO_& item) {
            item.id = b.read_int();
            item.count = b.read_int();
            item.kind = b.read_byte();
        });
        gate_.send([] { GameAction::Instance()->Action1775(); });
        publicMoveItem(items);
    } else if (res.ok()) {
        // A success code in a reply that was cut short moves no items and requests no new list;
        // only the message is settled.
        res = finishResult(res.code, res.message, true);
    }
    if (!res.message.empty()) window_parts::toast(res.message);
}

void AchieveIdLayer::notifyResponseState(ByteArray* msg) {
    gate_.failed(msg);
}

void AchieveIdLayer::tableCellTouched(CCListView*, CCListViewCell* cell) {
    if (!cell) return;
    touched_ = static_cast<int>(cell->getIdx());
    if (touched_ < 0 || touched_ >= static_cast<int>(achieves_.size())) return;
    const AchieveInfo& a = achieves_[static_cast<size_t>(touched_)];
    // While a request is pending a touch sends nothing, so tapping a row twice quickly makes one
    // claim.
    if (a.byte1 != kClaimable || gate_.waiting()) return;
    // Captured by value, so the request does not depend on achieves_, which the next list reply
    // replaces.
    const int32_t id = a.int1, type = a.short1;
    gate_.send([id, type] { GameAction::Instance()->Action1776(id, type); });
}

CCListViewCell* AchieveIdLayer::tableCellAtIndex(CCListView*, unsigned i) {
    auto kept = rows_.find(i);
    if (kept != rows_.end()) return kept->second;
    if (i >= achieves_.size()) return nullptr;
    const AchieveInfo& a = achieves_[i];
    const RmsAchieveDetailInfo* def = RmsAchieveData::instance()->getRmsAchieveByTypeAndId(a.short1, a.int1);
    if (!def) return nullptr;  // the list leaves the gap
    CCListViewCell* cell = CCListViewCell::create();
    if (!cell) return nullptr;
    const float w = rowSize_.width, h = rowSize_.height;
    cell->setContentSize(rowSize_);
    window_parts::addBox(cell, "3204", rowSize_, {Point(w / 2, h / 2)});
    // Left edge for the text frame, which starts 10 further right. With a slot picture 60 wide the
    // frame starts at 80; without the picture it starts at 20.
    float slotRight = 10;
    if (Sprite* slot = picture("20101")) {
        const Size ss = slot->getContentSize();
        slot->setPosition(ss.width / 2 + 10, 40);
        cell->addChild(slot);
        window_parts::addPicture(slot, def->text3.c_str(), {Point(ss.width / 2, ss.height / 2)});
        window_parts::addPicture(slot, "20124", {Point(ss.width / 2, ss.height / 2), Point(0.5f, 0.5f), 1});
        slotRight = ss.width + 10;
    }
    const Size box(w * 0.45f, h * 0.7f);
    if (NineSliceSprite* frame =
            window_parts::addBox(cell, "1009", box, {Point(slotRight + 10, h / 2), Point(0, 0.5f)})) {
        window_parts::addLabel(frame, def->text1, "STLiti", 14, window_parts::kBlack, {Point(8, box.height * 0.66f), Point(0, 0)});
        window_parts::addLabel(frame, def->text2, "Arial", 10, window_parts::kBlack, {Point(8, box.height * 0.33f), Point(0, 0)});
        window_parts::addLabel(frame, strFormatChecked(CCLocalizedString("ACHIEVEID_PROCESS"), a.int2, a.int3), "Arial", 10,
                               kProgressColour, {Point(8, box.height * 0.05f), Point(0, 0)});
    }
    window_parts::addPicture(cell, "549001", {Point(w / 2 + 100, h * 0.7f)});
    const bool known = def->int1 == 1 || def->int1 == 2 || RmsMarketItemData::instance()->getRmsMarketItemInfo(def->int1);
    const char* iconName = known ? rewardIcon(def->int1) : rewardIcon(0);
    Sprite* icon = picture(iconName);
    LabelTTF* amount = LabelTTF::create(strFormat("x%d", def->int2), "Arial", 12);
    if (icon && amount) {
        // Each axis is scaled by itself to give a 25 by 25 icon: a 50 by 100 picture gets 0.5 and
        // 0.25. The lower bound of 1 avoids dividing by zero for an empty picture.
        icon->setScaleX(25 / std::max(1.0f, icon->getContentSize().width));
        icon->setScaleY(25 / std::max(1.0f, icon->getContentSize().height));
        amount->setColor(window_parts::kBlack);
        // Icon and amount are centred as one group on w / 2 + 100. With an amount 15 wide the
        // total is 40, so the group starts at w / 2 + 80, with the icon's centre at w / 2 + 92.5
        // and the amount's at w / 2 + 112.5.
        const float total = 25 + amount->getContentSize().width;
        const float left = w / 2 + 100 - total / 2;
        icon->setPosition(left + 12.5f, h * 0.3f);
        amount->setPosition(left + 25 + amount->getContentSize().width / 2, h * 0.3f);
        cell->addChild(icon, 1, kTagRewardIcon);
        cell->addChild(amount, 1);
    }
    // Any state other than in progress gets the picture, though only kClaimable rows react to a
    // touch.
    if (a.byte1 == kInProgress) {
        window_parts::addLabel(cell, CCLocalizedString("ACHIEVEID_CUR_PROCESS"), "STLiti", 14, kStateColour,
                               {Point(w - 80, h / 2), Point(0, 0.5f), 1, kTagState});
    } else {
        window_parts::addPicture(cell, "28211", {Point(w - 80, h / 2), Point(0, 0.5f), 1, kTagState});
    }
    // The map's own reference, which keeps the row alive when the list lets go of it; dropRows()
    // gives it back.
    cell->retain();
    rows_[i] = cell;
    return cell;
}

// The tasks window's achievement tab.
engine::Node* makeAchievementsTab(TabModelLayer*, int) {
    return AchieveIdLayer::create();
}
