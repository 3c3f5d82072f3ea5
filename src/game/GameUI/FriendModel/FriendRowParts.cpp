/*
 * Builds and maintains the cells that the friend screens reuse, and holds the windows those
 * screens open. A cell comes from rowCell with its background and head frame, gets its buttons
 * from layFromRight, and on each reuse is told its row through setRowTags, so that rowOf can turn
 * a pressed button back into a FriendData entry. Countdowns are tied to a row by their tag, which
 * is why a reused cell must shed those of its earlier rows. The two holder classes retain a window
 * or alert and detach themselves from it when the owner goes first.
 */
#include "game/GameUI/FriendModel/FriendRowParts.h"

#include <cmath>
#include <vector>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtHTML.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCListView.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/PlayerModel/PlayerModel.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/RichText.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/FriendData.h"
#include "net/ByteArray.h"

using namespace engine;

namespace friend_rows {

namespace {

constexpr float kButtonGap = 5;
constexpr float kSeparatorY = 52;
constexpr float kPanelHeight = 280;
constexpr float kPanelY = 142;

}  // namespace

// The pointer leads into FriendData's own list: writing through it changes the shared entry, and
// it must not be kept once the list may have been refilled.
FriendInfo* friendAt(int i) {
    auto& rows = FriendData::instance()->friends;
    if (i < 0 || i >= static_cast<int>(rows.size())) return nullptr;
    return &rows[static_cast<size_t>(i)];
}

FriendInfo* rowOf(Object* sender, int base, int* row) {
    auto* b = dynamic_cast<CCButton*>(sender);
    // With base 100 a button carrying 103 gives row 3. A sender that is no button gives -1, which
    // friendAt rejects, as it does a value below the base.
    const int i = b ? b->getButtonTagVal() - base : -1;
    if (row) *row = i;
    return friendAt(i);
}

std::string playerSummary(const FriendInfo& e, bool richText) {
    const std::string name = richText ? richTextEscaped(e.roleName) : e.roleName;
    return strFormat("%s\n%s：%d\n%s：%d", name.c_str(), CCLocalizedString("LEVEL"), e.level,
                     CCLocalizedString("FIGHTING_STRENGTH"), e.fightStrength);
}

CCListView* addList(Node* parent, CCListViewDataSource* source, CCListViewDelegate* delegate,
                    const Size& size, const Point& at) {
    CCListView* list = CCListView::create(source, size, 0);
    if (!list) return nullptr;
    list->setDirection(1);
    list->setVerticalFillOrder(CCListView::kFillTopDown);
    list->setPosition(at);
    list->setDelegate(delegate);
    parent->addChild(list);
    // Filled last, when the direction, the fill order and the delegate are in place.
    list->reloadData();
    return list;
}

CCListViewCell* rowCell(CCListView* view, const Size& size, bool* fresh) {
    *fresh = false;
    // A reused cell still shows its former row, so with *fresh false the caller has to replace
    // every text, picture and tag of it.
    if (CCListViewCell* cell = view->dequeueCell()) return cell;
    CCListViewCell* cell = CCListViewCell::create();
    if (!cell) return nullptr;
    cell->setContentSize(size);
    addRowBase(cell, size);
    *fresh = true;
    return cell;
}

float textLeft(Node* cell) {
    Node* frame = cell ? cell->getChildByTag(kTagHeadFrame) : nullptr;
    // The frame is positioned by its centre, so half its width is added. A frame 50 wide stands at
    // x 45, and the texts start at 45 + 25 + 5 = 75.
    return frame ? frame->getPosition().x + frame->getContentSize().width / 2 + 5 : 5;
}

// The child tag stays fixed and only the button's tag value changes, so the same buttons are found
// again at each reuse. Tags without a button are passed over.
void setRowTags(Node* cell, unsigned row, std::initializer_list<int> tags) {
    for (int tag : tags)
        if (auto* b = dynamic_cast<CCButton*>(cell->getChildByTag(tag)))
            b->setButtonTagVal(tag + static_cast<int>(row));
}

Sprite* addHeadFrame(Node* cell, float cellHeight) {
    Sprite* frame = getCCSprite(FIT_STR("20101", "png").c_str(), nullptr);
    if (!frame) return nullptr;
    const Size fs = frame->getContentSize();
    frame->setPosition(std::floor(fs.width / 2 + 20), std::floor(cellHeight / 2));
    cell->addChild(frame, 0, kTagHeadFrame);
    return frame;
}

void setHeadPicture(Node* frame, const std::string& name) {
    if (!frame) return;
    // Removed before the new picture is loaded: if that one is missing, the frame stays empty
    // instead of showing the former player.
    frame->removeChildByTag(kTagHeadPicture);
    Sprite* head = getCCSprite(FIT_STR(name.c_str(), "png").c_str(), nullptr);
    if (!head) return;
    head->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
    frame->addChild(head, 0, kTagHeadPicture);
}

CCButton* iconButton(Object* target, ObjectSelector selector, const char* picture, const char* icon,
                     const char* captionKey, int priority) {
    const std::string file = FIT_STR(picture, "png");
    CCButton* button = getButton(target, selector, file.c_str(), file.c_str(), nullptr, nullptr, nullptr,
                                 priority, "STLiti", 14, false);
    if (!button) return nullptr;
    const Size bs = button->getContentSize();
    if (Sprite* i = getCCSprite(FIT_STR(icon, "png").c_str(), nullptr)) {
        // The positions count from the button's middle. At a height of 60 the icon sits 9 above
        // it, and a caption 16 high is centred at -30 + 8 = -22, its lower edge on the button's.
        i->setPosition(0, bs.height * 0.15f);
        button->addChild(i, 2);
    }
    if (LabelTTF* caption =
            getLabel(CCLocalizedString(captionKey), nullptr, "STLiti", 14, Size(), gl::TextHAlign::Center)) {
        caption->setColor(kColorBlack);
        caption->setPosition(0, -bs.height * 0.5f + caption->getContentSize().height * 0.5f);
        button->addChild(caption, 3);
    }
    return button;
}

void setCaptionState(CCButton* button, bool enabled, const char* captionKey) {
    if (!button) return;
    button->setDisable(!enabled);
    button->setString(enabled ? CCLocalizedString(captionKey) : " ");
}

// The separator under the list and the header text at its left, shared by
// the friend and enemy tabs.
void centreTimer(CCTimerLabel* timer) {
    // The label draws its text from its origin: its size is that of the text,
    // so the anchor in the middle puts the text there.
    if (!timer) return;
    // The timer draws through one of two labels, depending on whether it has a stroke, and only
    // the one in use has the size wanted here.
    Node* text = timer->getIsStroke() ? static_cast<Node*>(timer->getShadowLabel())
                                      : static_cast<Node*>(timer->getRichLabel());
    if (text) timer->setContentSize(text->getContentSize());
}

void addSeparator(Node* layer) {
    const float w = Director::instance()->getWinSize().width;
    if (NineSliceSprite* line = NineSliceSprite::create(FIT_STR("7021", "png"), Size(w - 4, 8))) {
        line->setPosition((w - 4) / 2 + 2, kSeparatorY);
        layer->addChild(line);
    }
}

void addHeader(Node* layer, float textWidth) {
    addSeparator(layer);
    if (LabelTTF* text = getLabel(FriendData::instance()->text1.c_str(), nullptr, "Arial", 12,
                                  Size(textWidth, 0), gl::TextHAlign::Left)) {
        text->setColor(kColorBlack);
        text->setAnchorPoint(Point(0, 0.5f));
        text->setPosition(30, kHeaderY);
        layer->addChild(text);
    }
}

void addPanel(Node* window) {
    const float w = Director::instance()->getWinSize().width;
    if (NineSliceSprite* panel = NineSliceSprite::create(FIT_STR("1010", "png"), Size(w - 2, kPanelHeight))) {
        panel->setPosition(w / 2, kPanelY);
        window->addChild(panel);
    }
}

// Background "3006" of the cell size and the head frame.
Sprite* addRowBase(Node* cell, const Size& size) {
    if (NineSliceSprite* bg = NineSliceSprite::create(FIT_STR("3006", "png"), size)) {
        bg->setPosition(size.width / 2, size.height / 2);
        cell->addChild(bg, -1);
    }
    return addHeadFrame(cell, size.height);
}

// Buttons laid from the cell's right edge leftwards, 5 points apart,
// vertically centred.
void layFromRight(Node* cell, const Size& size, std::initializer_list<std::pair<CCButton*, int>> buttons) {
    // right is the free edge. In a cell 460 wide, two buttons of width 60 get the centres 430 and
    // 365. A null button takes no room, so the next one moves up to its place.
    float right = size.width;
    for (const auto& [button, tag] : buttons) {
        if (!button) continue;
        const Size bs = button->getContentSize();
        button->setPosition(right - bs.width / 2, size.height / 2);
        cell->addChild(button, 1, tag);
        right -= bs.width + kButtonGap;
    }
}

CCTimerLabel* dropOtherTimers(Node* cell, int base, int row) {
    CCTimerLabel* own = nullptr;
    std::vector<CCTimerLabel*> others;
    for (Node* child : each<Node>(cell->getChildren())) {
        auto* timer = dynamic_cast<CCTimerLabel*>(child);
        if (!timer) continue;
        // A second countdown with the same tag counts as one of the others, so at most one
        // survives. A negative row matches none.
        if (!own && row >= 0 && timer->getTag() == base + row)
            own = timer;
        else
            others.push_back(timer);
    }
    // Removed only after the loop, since removing a child changes the list the loop walks through.
    for (CCTimerLabel* timer : others) timer->removeFromParentAndCleanup(true);
    return own;
}

void dropTimers(Node* cell) {
    if (cell) dropOtherTimers(cell, 0, -1);
}

// The row's button enabled with its caption when the cool-down is over, else
// disabled with a blank caption and the row's countdown over it.
void showCooldown(Node* cell, CCButton* button, int base, unsigned row, int cooldown, const char* captionKey,
                  CCTimerLabelDelegate* delegate) {
    CCTimerLabel* own = dropOtherTimers(cell, base, static_cast<int>(row));
    if (cooldown < 1) {
        // A countdown of this very row can still be running when fresh data says the cool-down is
        // over.
        if (own) own->removeFromParentAndCleanup(true);
        setCaptionState(button, true, captionKey);
        return;
    }
    setCaptionState(button, false, captionKey);
    if (own) {
        // The cool-down just received, not what is left of an earlier one.
        own->startTimer(cooldown);
        centreTimer(own);
        return;
    }
    CCTimerLabel* timer = CCTimerLabel::initTimerLabel(base + static_cast<int>(row));
    if (!timer) return;
    timer->setDelegate(delegate);
    timer->setUseColor(kColorWhite);
    timer->setAnchorPoint(Point(0.5f, 0.5f));
    if (button) timer->setPosition(button->getPosition());
    cell->addChild(timer, 10, base + static_cast<int>(row));
    timer->startTimer(cooldown);
    // Measured after the start, because the size is taken from the text being shown.
    centreTimer(timer);
}

HeldAlert::~HeldAlert() {
    drop();
}

void HeldAlert::drop() {
    if (!alert_) return;
    // The alert may live on in the scene after this release, so it must not keep a delegate that
    // is about to go.
    alert_->setDelegate(nullptr);
    alert_->release();
    alert_ = nullptr;
}

CCAlertLayer* HeldAlert::ask(const std::string& text, int tag, CCAlertDelegate* delegate) {
    CCAlertLayer* alert = CCAlertLayer::create();
    if (!alert) return nullptr;
    // Done only once the new alert exists, so a failed creation leaves the held one as it was.
    drop();  // one closed some other way
    alert_ = alert;
    alert_->retain();
    alert_->setDelegate(delegate);
    alert_->setTag(tag);
    alert_->loadAlertLayer(text, "BUTTON_SURE", "BUTTON_CANCEL", nullptr, false);
    return alert_;
}

void HeldAlert::closed(CCAlertLayer* alert) {
    // A late close of an alert that has since been replaced must not release the current one.
    if (!alert || alert != alert_) return;
    alert_ = nullptr;
    alert->release();
}

ChildWindow::~ChildWindow() {
    if (!window_) return;
    window_->setDelegate(nullptr);
    window_->release();
}

void ChildWindow::open(TabModelLayer* window, TabModelLayerDelegate* owner) {
    // Opening the held window again changes nothing. Going on would release it before retaining
    // it.
    if (window_ == window) return;
    if (window_) {
        window_->setDelegate(nullptr);
        window_->release();
    }
    window_ = window;
    if (!window_) return;
    window_->retain();
    window_->setDelegate(owner);
}

void ChildWindow::closed() {
    TabModelLayer* w = window_;
    // Cleared before the release, so that get() no longer answers a window that the release may
    // destroy.
    window_ = nullptr;
    if (w) w->release();
}

void openProfile(ChildWindow& child, int enterType, int userId, int zoneId, TabModelLayerDelegate* owner) {
    auto* window = new PlayerModel();
    window->setPlayerEnterType(static_cast<PlayerEnterType>(enterType));
    window->setPlayerUserID(userId);
    window->setPlayerUserQuhao(zoneId);
    if (!window->init()) {
        // Gives back the reference of new. ChildWindow::open takes a separate one for a window
        // that did start.
        window->release();
        return;
    }
    window->setTabIndex(0, Point(), 0, false);
    child.open(window, owner);
}

}  // namespace friend_rows
