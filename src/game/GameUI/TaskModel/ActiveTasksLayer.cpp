/*
 * Draws the activity tasks and the point bar with its gift boxes from ActiveTaskData, which holds
 * the state; the layer keeps only the nodes. Entering sends request 1087, and its reply redraws
 * both halves through loadTable() and loadGift(). Pressing a gift box sends 1088; on success the
 * items go to publicMoveItem() and 1087 is sent again, so the boxes and the bar change only with
 * that second reply. A task's shortcut closes the surrounding window and opens the module stored
 * in its button.
 */
#include "game/GameUI/TaskModel/ActiveTasksLayer.h"

#include <algorithm>

#include "CCKit/BYGraySprite.h"
#include "CCKit/CCButton.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/ReplyReader.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/ActiveTaskData.h"
#include "game/data/RecordReader.h"
#include "game/data/RmsMarketItemData.h"
#include "game/data/SharedRecords.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;

namespace {

// Shared by the headings in init() and the cells in loadTable(), so both line up; a change here
// moves a whole column.
constexpr float kColumns[] = {70, 180, 260, 350};
constexpr float kBarHeight = 21;
constexpr float kFillMinimum = 7;
constexpr float kFillShort = 13;
constexpr float kGiftX = 30;
constexpr float kGiftStep = 64;
constexpr ccColor3B kBlue{0, 0, 255};

// The picture of a gift box as its state shows it; null for none.
Sprite* giftPicture(const ActivityGiftinfo& g) {
    // Tested before the market lookup because an opened box has a fixed picture and needs no item
    // record. The other states take their icon from the record and show no box without one.
    if (g.byte1 == ActiveTasksLayer::kGiftStateOpened) return picture("601011072");
    const RmsMarketItemInfo* box = RmsMarketItemData::instance()->getRmsMarketItemInfo(g.int2);
    if (!box) return nullptr;
    if (g.byte1 == ActiveTasksLayer::kGiftStateOpenable) return picture(box->icon);
    if (g.byte1 == ActiveTasksLayer::kGiftStateLocked) return BYGraySprite::create(FIT_STR(box->icon.c_str(), "png").c_str());
    return nullptr;
}

}  // namespace

float ActiveTasksLayer::fillWidth(float barWidth, int points) {
    // For a bar 213 wide, 50 points give 200 * 50 / 100 + 7 = 107 and 100 points give 207.
    // Clamping keeps the fill inside the bar: 130 points also give 207, and -5 give 7.
    return (barWidth - kFillShort) * static_cast<float>(std::clamp(points, 0, 100)) / 100 + kFillMinimum;
}

bool ActiveTasksLayer::init() {
    if (!Layer::init()) return false;
    const float w = Director::instance()->getWinSize().width;
    setContentSize(Size(w, 290));
    window_parts::addBox(this, "1010", Size(w - 2, 280), {Point(w / 2, 142)});
    Node* area = Node::create();
    const Size areaSize(w - 60, 140);
    area->setContentSize(areaSize);
    area->setAnchorPoint(Point(0.5f, 1));
    area->setPosition(w / 2, 270);
    addChild(area);
    const char* headings[] = {"ACTIVITY_CONTENT", "SINGLE_ACTIVITY", "NUMBER_OF_TIMES", "QUICK_REGISTER"};
    for (int k = 0; k < 4; ++k)
        window_parts::addLabel(area, CCLocalizedString(headings[k]), "Arial", 15, window_parts::kBlack,
                               {Point(kColumns[k], areaSize.height - 10)});
    list_ = CCMyListView::create(FIT_STR("1009", "png").c_str(), Size(areaSize.width, 120), 6, nullptr);
    if (list_) area->addChild(list_);
    gifts_ = Node::create();
    gifts_->setContentSize(Size(w - 100, 110));
    gifts_->setAnchorPoint(Point(0.5f, 0));
    gifts_->setPosition(w / 2, 20);
    addChild(gifts_);
    return true;
}

void ActiveTasksLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
    gate_.send([] { GameAction::Instance()->Action1087(); });
}

void ActiveTasksLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void ActiveTasksLayer::cmdHandle(ByteArray* reply) {
    if (!reply || (reply->cmd != kReplyTasks && reply->cmd != kReplyGift)) return;
    // Both are taken also while the tab is hidden.
    gate_.hear(reply);
    // The reply serves as a signal here: nothing is read from it, and both loaders take their
    // content from ActiveTaskData.
    if (reply->cmd == kReplyTasks) {
        loadTable();
        loadGift();
        return;
    }
    // The result stands ahead of the items in the reply, so it has to be read first for the list
    // to start at the right place.
    const ReplyResult res = readResult(reply);
    if (!res.ok()) {
        window_parts::toast(res.message);
        return;
    }
    std::vector<_MOVE_ITEM_INFO_> items;
    records::readList(*reply, items, [](ByteArray& b, _MOVE_ITEM_INFO_& item) {
        item.id = b.read_int();
        item.count = b.read_int();
        item.kind = b.read_byte();
    });
    publicMoveItem(items);
    gate_.send([] { GameAction::Instance()->Action1087(); });
}

void ActiveTasksLayer::notifyResponseState(ByteArray* msg) {
    gate_.failed(msg);
}

// Brings the list to one cell per task while reusing the cells it has. Surplus cells are taken
// from the end, so the remaining indices do not shift: with five cells and three tasks, index 4
// goes, then 3. With no tasks the list ends up empty.
void ActiveTasksLayer::loadTable() {
    if (!list_) return;
    const std::vector<ActiveTaskInfo>& tasks = ActiveTaskData::instance()->tasks;
    const Size row = list_->getSizeOfCell();
    // Rows past the tasks go.
    while (list_->getCellCount() > tasks.size()) list_->removeCellAtIndex(static_cast<int>(list_->getCellCount()) - 1);
    for (size_t i = 0; i < tasks.size(); ++i) {
        const ActiveTaskInfo& t = tasks[i];
        CCListViewCell* cell = list_->getCellAtIndex(static_cast<unsigned>(i));
        if (!cell) {
            cell = new CCMyListViewCell();  // the list's reference
            list_->addCell(cell);
        }
        // A reused cell still holds the labels of the last load; without this the new texts would
        // be drawn over them.
        cell->removeAllChildren();
        cell->setContentSize(row);
        const float y = row.height / 2;
        window_parts::addLabel(cell, t.text3, "Arial", 12, window_parts::kBlack, {Point(kColumns[0], y), Point(0.5f, 0.5f), 1, kTagContent});
        window_parts::addLabel(cell, strFormat("%d", t.short1), "Arial", 12, window_parts::kBlack,
                               {Point(kColumns[1], y), Point(0.5f, 0.5f), 1, kTagPoints});
        window_parts::addLabel(cell, strFormat("%d/%d", t.short2, t.short3), "Arial", 12, window_parts::kBlack,
                               {Point(kColumns[2], y), Point(0.5f, 0.5f), 1, kTagCount});
        // A nonzero byte2 turns the last column into a button, otherwise the same text is a plain
        // label. Both carry kTagShortcut, so code that looks the node up by tag must allow for
        // either type.
        if (t.byte2 != 0) {
            LabelTTF* text = LabelTTF::create(t.text4, "Arial", 12);
            CCButton* shortcut = getButton(this, sel(&ActiveTasksLayer::quickEnter), nullptr, nullptr, nullptr, nullptr,
                                           nullptr, window_parts::kButtonPriority, "Arial", 12, false);
            if (text && shortcut) {
                text->setColor(kBlue);
                shortcut->setImageForState(text, CCButton::kStateNormal);
                shortcut->setPosition(kColumns[3], y);
                // The cast keeps the tag within 0 to 255: a byte holding -56 gives module 200
                // instead of a negative number.
                shortcut->setButtonTagVal(static_cast<uint8_t>(t.byte3));
                cell->addChild(shortcut, 1, kTagShortcut);
            }
        } else {
            window_parts::addLabel(cell, t.text4, "Arial", 12, window_parts::kBlack,
                                   {Point(kColumns[3], y), Point(0.5f, 0.5f), 1, kTagShortcut});
        }
        window_parts::addBox(cell, "7011", Size(420, 2), {Point(row.width / 2, 2), Point(0.5f, 0.5f)});
    }
    list_->redrawList();
}

void ActiveTasksLayer::loadGift() {
    if (!gifts_) return;
    // Everything is rebuilt on each load, so the old nodes go first; otherwise several children
    // would share one tag.
    gifts_->removeAllChildren();
    const ActiveTaskData* data = ActiveTaskData::instance();
    const Size area = gifts_->getContentSize();
    const float barWidth = area.width - 40;
    const float barY = area.height - 24 - kBarHeight / 2;
    window_parts::addBox(gifts_, "1921", Size(barWidth, kBarHeight), {Point(20, barY), Point(0, 0.5f), 0, kTagBar});
    const float fill = fillWidth(barWidth, data->int1);
    Sprite* plain = picture("1922");
    // A picture at least as wide as the fill is cropped to it, which leaves its pattern
    // unstretched across; a narrower one is drawn as a box of the full size. For a fill of 107, a
    // picture 120 wide is cropped and one 90 wide becomes a box.
    if (plain && plain->getContentSize().width >= fill) {
        plain->setTextureRect(Rect(0, 0, fill, plain->getContentSize().height));
        plain->setScaleY(kBarHeight / std::max(1.0f, plain->getContentSize().height));
        plain->setAnchorPoint(Point(0, 0.5f));
        plain->setPosition(20, barY);
        gifts_->addChild(plain, 1, kTagFill);
    } else {
        window_parts::addBox(gifts_, "1922", Size(fill, kBarHeight), {Point(20, barY), Point(0, 0.5f), 1, kTagFill});
    }
    window_parts::addLabel(gifts_, data->text1, "Arial", 12, window_parts::kWhite,
                           {Point(20 + barWidth / 2, barY), Point(0.5f, 0.5f), 2, kTagPointsText});
    for (size_t i = 0; i < data->gifts.size(); ++i) {
        const ActivityGiftinfo& g = data->gifts[i];
        // Gifts stand at a fixed step, not at a place computed from the bar: x is 30, 94 and 158
        // for the first three.
        const float x = kGiftX + kGiftStep * static_cast<float>(i);
        // Added before the picture is looked up, so a gift without one still shows its name.
        window_parts::addLabel(gifts_, g.text1, "Arial", 12, window_parts::kBlack,
                               {Point(x, 10), Point(0.5f, 0.5f), 1, kTagGiftName + static_cast<int>(i)});
        Sprite* box = giftPicture(g);
        if (!box) continue;
        CCButton* button = getButton(this, sel(&ActiveTasksLayer::giftBtnCallBack), nullptr, nullptr, nullptr, nullptr,
                                     nullptr, window_parts::kButtonPriority, "STLiti", 16, false);
        if (!button) continue;
        button->setImageForState(box, CCButton::kStateNormal);
        button->setPosition(x, 44);
        // The index into the gifts, not the gift's id; giftBtnCallBack() looks the id up when the
        // button is pressed.
        button->setButtonTagVal(static_cast<int>(i));
        gifts_->addChild(button, 1, kTagGift + static_cast<int>(i));
    }
}

void ActiveTasksLayer::quickEnter(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const int module = b ? b->getButtonTagVal() : 0;
    // 0 stands for no module, which also covers a sender that is not a button. The window then
    // stays open.
    if (module == 0) return;
    // Finds the nearest enclosing tab window, wherever this layer sits below it. The module is
    // already in a local, so nothing is read from the sender or this layer once the window has
    // been closed.
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* window = dynamic_cast<TabModelLayer*>(n)) {
            window->closeModalLayer(false, true);
            break;
        }
    MainCityScene::openModelByModelId(static_cast<unsigned>(module));
}

void ActiveTasksLayer::giftBtnCallBack(Object* sender) {
    auto* b = dynamic_cast<CCButton*>(sender);
    const std::vector<ActivityGiftinfo>& gifts = ActiveTaskData::instance()->gifts;
    const int i = b ? b->getButtonTagVal() : -1;
    // The list may have been replaced since the button was built, so the index is checked against
    // the current one. A sender that is not a button arrives as -1 and is dropped here too.
    if (i < 0 || i >= static_cast<int>(gifts.size())) return;
    const int32_t id = gifts[static_cast<size_t>(i)].int1;
    gate_.send([id] { GameAction::Instance()->Action1088(id); });
}

// The tasks window's activity tab.
engine::Node* makeActivityTasksTab(TabModelLayer*, int) {
    return ActiveTasksLayer::create();
}
