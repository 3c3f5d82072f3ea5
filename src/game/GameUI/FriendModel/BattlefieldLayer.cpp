/*
 * Gathers pages of battle reports into one scrolling list whose rows can start a replay or mark
 * the opponent as an enemy. initBattlefieldInfo empties everything and asks for page 0; pulling
 * the list past an end asks for the next page or starts again, and each page reply is appended to
 * reports_. Cells are built once per row number and kept in cells_, so code that clears or changes
 * reports_ must drop the matching cells as well. The buttons carry their row as the node tag,
 * which reportAt turns back into a report.
 */
#include "game/GameUI/FriendModel/BattlefieldLayer.h"

#include "CCKit/CCButton.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/FriendModel/FriendRowParts.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/data/StaticData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

constexpr Size kCell{460, 80};
constexpr Point kListOrigin{10, 10};
constexpr int kTagTitle = 6001;
constexpr int kTagLevel = 7001;
constexpr int kMarkOne = 11;
constexpr int kMarkTwo = 16;

// A sprite or label with its top-left corner at p.
void addTopLeft(Node* cell, Node* node, float x, float y, int z = 1, int tag = -1) {
    // A null node is skipped, so callers can pass the result of picture or text without checking
    // it.
    if (!node) return;
    node->setAnchorPoint(Point(0, 1));
    node->setPosition(x, y);
    cell->addChild(node, z, tag);
}

LabelTTF* text(const std::string& s, const ccColor3B& colour, const Size& box = Size()) {
    LabelTTF* label = LabelTTF::create(s, "Arial", 12, box, gl::TextHAlign::Left);
    if (label) label->setColor(colour);
    return label;
}

}  // namespace

BattlefieldLayer::~BattlefieldLayer() {
    dropCells();
}

bool BattlefieldLayer::init() {
    if (!Layer::init()) return false;
    cellSize_ = Size();
    return true;
}

void BattlefieldLayer::onEnter() {
    IntoDealNetCommand();
    Layer::onEnter();
}

void BattlefieldLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void BattlefieldLayer::dropCells() {
    // The map holds plain pointers, so clearing it alone would never give back the reference taken
    // in tableCellAtIndex.
    for (auto& [row, cell] : cells_) cell->release();
    cells_.clear();
}

// Forces the row to be built anew the next time the list asks for it; a row without a kept cell is
// left alone.
void BattlefieldLayer::dropCell(unsigned row) {
    auto it = cells_.find(row);
    if (it == cells_.end()) return;
    it->second->release();
    cells_.erase(it);
}

// Gives null for the initial enemyRow_ of -1 and for rows past the end. The pointer goes into the
// vector, so it must not be kept across an insert or a clear.
const BattleReportInfo* BattlefieldLayer::reportAt(int row) const {
    if (row < 0 || row >= static_cast<int>(reports_.size())) return nullptr;
    return &reports_[static_cast<size_t>(row)];
}

void BattlefieldLayer::initBattlefieldInfo() {
    pageIndex_ = 0;
    marker_ = -1;
    reports_.clear();
    // Cells are found by row number alone, so one kept past this point would show an old report in
    // a new list.
    dropCells();
    sendAction2012();
}

void BattlefieldLayer::sendAction2012() {
    const ReplyGate::Asking asking(gate_);
    GameAction::Instance()->Action2012(static_cast<int16_t>(pageIndex_), kPageSize);
}

// Offset 0 is the bottom end of the list and kListHeight minus the content height is the top end.
// With 9 reports and a threshold of 100, an offset above 100 asks for the next page, and one below
// 260 - 720 - 100 = -560 starts again from page 0. Once as many reports are stored as short1
// announces, neither pull does anything. The result is true only when a request was sent.
bool BattlefieldLayer::scrollViewDragStop(const Point& offset, float threshold) {
    const int total = BattleReportData::instance()->short1;
    const float stored = static_cast<float>(reports_.size());
    if (stored >= static_cast<float>(total)) return false;
    if (offset.y > threshold) {
        // Zero tells loadBattlefieldList that the coming page extends the list, so it can scroll
        // to the first new row.
        marker_ = 0;
        ++pageIndex_;
    } else if (offset.y < kListHeight - stored * kRowHeight - threshold) {
        marker_ = -1;
        pageIndex_ = 0;
        reports_.clear();
        dropCells();
    } else {
        return false;
    }
    sendAction2012();
    return true;
}

void BattlefieldLayer::loadBattlefieldList() {
    // The old notice goes first, so it neither covers a list that now has rows nor is added twice.
    if (emptyLabel_) {
        emptyLabel_->removeFromParent();
        emptyLabel_ = nullptr;
    }
    const std::vector<BattleReportInfo>& page = BattleReportData::instance()->reports;
    reports_.insert(reports_.end(), page.begin(), page.end());
    const float n = static_cast<float>(page.size());
    if (listView_) {
        // After a pull for more, the offset puts the first new row at the bottom of the view: for
        // 9 new rows it is (1 - 9) * 80 = -640, leaving the other eight below. Otherwise marker_
        // itself, -1, is passed.
        listView_->setOffsetY(marker_ != 0 ? marker_ : (1 - n) * kRowHeight);
        marker_ = -1;
        listView_->reloadData();
    } else {
        // Set before the list is built, because cellSizeForTable answers with this value and init
        // left it empty.
        cellSize_ = kCell;
        listView_ = friend_rows::addList(this, this, this, Size(kCell.width, kListHeight), kListOrigin);
    }
    // This looks at everything gathered so far, so an empty later page does not bring up the
    // notice.
    if (!reports_.empty()) return;
    emptyLabel_ = getLabel(CCLocalizedString("DESC_OF_NO_BATTLE_FIELD"), nullptr, "Arial", 14, Size(),
                           gl::TextHAlign::Center);
    if (!emptyLabel_) return;
    emptyLabel_->setColor(friend_rows::kEmptyListColour);
    emptyLabel_->setPosition(getContentSize().width / 2, 160);
    addChild(emptyLabel_, 1);
}

CCListViewCell* BattlefieldLayer::tableCellAtIndex(CCListView*, unsigned i) {
    // A kept cell is returned as it is, without looking at the report again, so a changed report
    // shows only after dropCell.
    auto kept = cells_.find(i);
    if (kept != cells_.end()) return kept->second;
    const BattleReportInfo* r = reportAt(static_cast<int>(i));
    if (!r) return nullptr;
    CCListViewCell* cell = CCListViewCell::create();
    if (!cell) return nullptr;
    const float w = cellSize_.width, h = cellSize_.height;
    cell->setContentSize(cellSize_);
    if (NineSliceSprite* bg = NineSliceSprite::create(FIT_STR("3006", "png"), cellSize_)) {
        bg->setPosition(w / 2, h / 2);
        cell->addChild(bg, -1);
    }
    addTopLeft(cell, text(r->text1, kColorBlack), 70, h - 10, 1, kTagTitle);
    addTopLeft(cell,
               text(std::string(CCLocalizedString("LEVEL")) + strFormat("：%d", r->short4), kColorBlack), 120,
               h - 10, 1, kTagLevel);
    addTopLeft(cell, picture("547006"), 260, h - 7);
    const char* mark = r->short2 == kMarkOne ? "547008" : r->short2 == kMarkTwo ? "547007" : nullptr;
    if (mark) addTopLeft(cell, picture(mark), 265, h - 9, 2);
    if (Sprite* plate = picture("547009")) {
        const float pw = plate->getContentSize().width;
        addTopLeft(cell, plate, w - pw - 2, h - 7);
        addTopLeft(cell, text(r->text3, kColorWhite), w - pw + 2, h - 13, 2);
    }
    addTopLeft(cell, text(r->text4, kColorBlack, Size(0.4f * w, 45)), 30, h / 2);
    // Both buttons are placed from the replay button's width. If each is 60 wide in the 460 cell,
    // their centres are at 250 and 320, which leaves 10 points between them. Without a replay
    // button the width stays 0.
    float replayWidth = 0;
    if (CCButton* replay =
            window_parts::captionButton(this, sel(&BattlefieldLayer::replayCallBack), "REPORT_LETTER",
                                        "20301", "20302", nullptr, 16, friend_rows::kCellButtonPriority)) {
        const Size bs = replay->getContentSize();
        replayWidth = bs.width;
        replay->setPosition(w / 2 + bs.width / 2 - 10, bs.height / 2 + 10);
        // The tag is the bare row number, which can stay fixed because a kept cell is never given
        // to another row.
        cell->addChild(replay, 1, static_cast<int>(i));
    }
    const bool enemy = r->byte2 == 1;
    if (CCButton* add = window_parts::captionButton(this, sel(&BattlefieldLayer::addEnemyCallBack),
                                                    enemy ? "YET_ENEMY" : "ADD_ENEMY", "20301", "20302",
                                                    "20303", 16, friend_rows::kCellButtonPriority)) {
        add->setPosition(w / 2 + 1.5f * replayWidth, add->getContentSize().height / 2 + 10);
        add->setDisable(enemy);
        cell->addChild(add, 1, static_cast<int>(i));
    }
    if (Sprite* win = picture(r->byte1 != 0 ? "30004" : "30003")) {
        const Size ws = win->getContentSize();
        win->setPosition(ws.width / 2, h - ws.height / 2 - 2);
        cell->addChild(win, 3);
    }
    // The map needs its own reference so that the cell survives when the list lets go of it.
    cell->retain();
    cells_[i] = cell;
    return cell;
}

void BattlefieldLayer::replayCallBack(Object* sender) {
    const ReplyGate::Asking asking(gate_);
    auto* b = dynamic_cast<Node*>(sender);
    const BattleReportInfo* r = b ? reportAt(b->getTag()) : nullptr;
    // Reports of kind 2 have no replay, so the tap is ignored without a message.
    if (!r || r->short1 == kUnplayableKind) return;
    GameAction::Instance()->Action3010(r->text5.c_str());
}

void BattlefieldLayer::addEnemyCallBack(Object* sender) {
    const ReplyGate::Asking asking(gate_);
    auto* b = dynamic_cast<Node*>(sender);
    const BattleReportInfo* r = b ? reportAt(b->getTag()) : nullptr;
    if (!r) return;
    enemyRow_ = b->getTag();
    GameAction::Instance()->Action2003(6, r->int1);
}

void BattlefieldLayer::cmdHandle(ByteArray* reply) {
    if (!gate_.hear(reply)) return;
    switch (reply->cmd) {
        case kReplyPage:
            loadBattlefieldList();
            break;
        case kReplyReplay:
            // Written before the switch so that it is already in place for whatever the new layer
            // reads.
            StaticData::instance()->battleType = kReplayBattleType;
            SceneControl::instance()->changeLayer(1);
            break;
        case kReplyOperation: {
            const ReplyResult res = readResult(reply);
            const BattleReportInfo* marked = reportAt(enemyRow_);
            if (res.ok() && listView_ && marked) {
                // The same opponent can appear in several reports, so all rows with this id are
                // marked and not only the one tapped. If rows 0, 3 and 7 share it, all three
                // change.
                const int32_t opponent = marked->int1;
                for (size_t k = 0; k < reports_.size(); ++k) {
                    if (reports_[k].int1 != opponent) continue;
                    reports_[k].byte2 = 1;
                    // The kept cell has to go before the update, or tableCellAtIndex would hand
                    // back the old one with its button still enabled. Rows without a live cell are
                    // rebuilt when they are next needed.
                    dropCell(static_cast<unsigned>(k));
                    if (listView_->cellAtIndex(static_cast<unsigned>(k)))
                        listView_->updateCellAtIndex(static_cast<unsigned>(k));
                }
            }
            friend_rows::toast(res.message);
            break;
        }
        default:
            break;
    }
}
