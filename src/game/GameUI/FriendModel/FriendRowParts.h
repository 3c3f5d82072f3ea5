#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"
#include "game/GameUI/common/WindowParts.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine
class CCTimerLabel;
class CCTimerLabelDelegate;
class ByteArray;
class CCAlertDelegate;
class CCAlertLayer;
class CCButton;
class CCListView;
class CCListViewCell;
class CCListViewDataSource;
class CCListViewDelegate;
class TabModelLayer;
class TabModelLayerDelegate;
struct FriendInfo;

// Pieces the friend and profile screens share.
namespace friend_rows {

constexpr int kTagHeadFrame = 6001;
constexpr int kTagHeadPicture = 5001;
constexpr int kTagText = 1001;
constexpr engine::ccColor3B kEmptyListColour{184, 60, 35};
constexpr int kCellButtonPriority = 0;  // row buttons get their touches from the list
constexpr float kHeaderY = 30;

// The feature windows' toast.
using window_parts::toast;

// Entry i of FriendData, or null when the list has no such row.
FriendInfo* friendAt(int i);
// The entry of the row whose button (tag value base + row) sent; its row in
// *row. Null for another sender or a row no longer there.
FriendInfo* rowOf(engine::Object* sender, int base, int* row = nullptr);
// The row text of a player: nickname, level and fighting strength; for a
// rich-text label the nickname is escaped.
std::string playerSummary(const FriendInfo& e, bool richText = false);

// A vertical list filled from the top, at the point in parent.
CCListView* addList(engine::Node* parent, CCListViewDataSource* source, CCListViewDelegate* delegate,
                    const engine::Size& size, const engine::Point& at);
// A recycled cell of the list, or a new one of the size on the row
// background with its head frame (then *fresh is set).
CCListViewCell* rowCell(CCListView* view, const engine::Size& size, bool* fresh);
// The x of a row's texts: 5 points right of its head frame.
float textLeft(engine::Node* cell);
// The buttons of the cell with these child tags carry the row: tag + row.
void setRowTags(engine::Node* cell, unsigned row, std::initializer_list<int> tags);

// The row's head frame "20101" (tag 6001), centred at (frame width / 2 + 20,
// cell height / 2) in whole points; null without the picture.
engine::Sprite* addHeadFrame(engine::Node* cell, float cellHeight);
// Puts the head picture of name (tag 5001) in the middle of the frame,
// replacing the previous one.
void setHeadPicture(engine::Node* frame, const std::string& name);

// The picture button with an icon and a caption ("STLiti" 14) under it.
CCButton* iconButton(engine::Object* target, engine::ObjectSelector selector, const char* picture,
                     const char* icon, const char* captionKey, int priority);

// Enables the button with the caption, or disables it with a blank one.
void setCaptionState(CCButton* button, bool enabled, const char* captionKey);

// The separator "7021" of window width - 4 by 8 at y 52.
void addSeparator(engine::Node* layer);
// The separator and FriendData's header text wrapped at textWidth with its
// left middle at (30, 30).
void addHeader(engine::Node* layer, float textWidth);
// The window's panel "1010" of (window width - 2) x 280 centred at
// (window width / 2, 142).
void addPanel(engine::Node* window);
// A row's background "3006" of its size and its head frame.
engine::Sprite* addRowBase(engine::Node* cell, const engine::Size& size);
// Buttons (with their child tags) laid from the cell's right edge leftwards,
// 5 points apart, vertically centred.
void layFromRight(engine::Node* cell, const engine::Size& size,
                  std::initializer_list<std::pair<CCButton*, int>> buttons);
// Gives a started countdown the size of its text, so that its anchor in the
// middle centres the text on its position.
void centreTimer(CCTimerLabel* timer);
// One countdown per row: removes every countdown of the cell but the first
// one tagged base + row (a reused cell holds those of its earlier rows, whose
// end would zero rows they no longer show); answers that one, or null.
CCTimerLabel* dropOtherTimers(engine::Node* cell, int base, int row);
// Removes every countdown of a cell leaving the view.
void dropTimers(engine::Node* cell);
// The row's button enabled with its caption when the cool-down is over, else
// disabled with a blank caption under the row's countdown (tag and timer id
// base + row, white, z-order 10), made or restarted with this cool-down.
void showCooldown(engine::Node* cell, CCButton* button, int base, unsigned row, int cooldown,
                  const char* captionKey, CCTimerLabelDelegate* delegate);

// A window a screen opened with itself as the window's close delegate: held
// until it reports its closing, and told to forget the screen when the
// screen goes first (a window stack emptied at once closes the windows in
// any order).
class ChildWindow {
public:
    ChildWindow() = default;
    ~ChildWindow();
    ChildWindow(const ChildWindow&) = delete;
    ChildWindow& operator=(const ChildWindow&) = delete;

    void open(TabModelLayer* window, TabModelLayerDelegate* owner);
    // The window reported its closing.
    void closed();
    TabModelLayer* get() const { return window_; }

private:
    TabModelLayer* window_ = nullptr;  // retained
};

// The confirmation a screen asks with its own alert: held while open, and
// told to forget the screen when the screen goes first.
class HeldAlert {
public:
    HeldAlert() = default;
    ~HeldAlert();
    HeldAlert(const HeldAlert&) = delete;
    HeldAlert& operator=(const HeldAlert&) = delete;

    // An alert of text with the sure and cancel buttons, the tag and the delegate.
    CCAlertLayer* ask(const std::string& text, int tag, CCAlertDelegate* delegate);
    // From the delegate's pressClose: the alert is done.
    void closed(CCAlertLayer* alert);
    CCAlertLayer* get() const { return alert_; }

private:
    void drop();
    CCAlertLayer* alert_ = nullptr;  // retained
};

// Opens the profile window of a player (enter type, user id, zone id) on its
// first tab with owner as its close delegate.
void openProfile(ChildWindow& child, int enterType, int userId, int zoneId, TabModelLayerDelegate* owner);

}  // namespace friend_rows
