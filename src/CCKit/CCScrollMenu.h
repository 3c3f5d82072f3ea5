/*
 * Declares a menu built on the scroll view, along with the delegate for its drags and tips. Items
 * are added after creation with addMenuItems(), and a target with its selector receives the
 * clicked item. An item's index is its tag, which selection, deletion and swapping use to find it.
 * There are two listener slots: the menu makes itself its own scroll delegate, while setDelegate()
 * takes the one for long presses.
 */
#pragma once
#include <cstdint>

#include "CCKit/CCScrollLayerExt.h"
#include "engine/base/Selector.h"

class CCScrollButton;

class CCScrollMenuDelegate {
public:
    virtual ~CCScrollMenuDelegate() = default;
    // Sent in tip mode when an armed press moves past the limit, is cancelled or, without drag
    // mode, is released.
    virtual void longClickCancelled() {}
    virtual void dragTouchBegan(engine::Node* /*item*/, const engine::Point&) {}
    virtual void dragTouchMove(const engine::Point&) {}
    virtual void dragTouchEnd(const engine::Point&, bool) {}
};

// A scrolling row (layout 1) or column (layout 2) of scroll buttons with a
// single selection; it grows and unlocks scrolling when the items outgrow
// the view. Items are the content layer's children, tagged by index.
class CCScrollMenu : public CCScrollLayerExt, public CCScrollLayerExtDelegate {
public:
    static CCScrollMenu* CCScrollMenuWithFrame(int layoutType, const engine::Rect& rect, float padding,
                                               int16_t startMargin, int verticalDirection, bool locked);
    virtual bool initWithFrame(int layoutType, const engine::Rect& rect, float padding, int16_t startMargin,
                               int verticalDirection, bool locked);
    ~CCScrollMenu() override;

    bool getTouchDispatch() const override { return menuTouchDispatch_; }
    void setTouchDispatch(bool v) override { menuTouchDispatch_ = v; }
    virtual int getTagIndex() const { return tagIndex_; }
    virtual void setTagIndex(int v) { tagIndex_ = v; }
    virtual bool getShowTip() const { return showTip_; }
    virtual void setShowTip(bool v) { showTip_ = v; }
    virtual bool getCanDrag() const { return canDrag_; }
    virtual void setCanDrag(bool v) { canDrag_ = v; }
    virtual bool getCanMoveBt() const { return canMoveBt_; }
    virtual void setCanMoveBt(bool v) { canMoveBt_ = v; }
    virtual int getMaxDragVal() const { return maxDragVal_; }
    virtual void setMaxDragVal(int v) { maxDragVal_ = v; }
    virtual engine::Point getCurItemPos() const { return curItemPos_; }
    virtual void setCurItemPos(const engine::Point& p) { curItemPos_ = p; }
    virtual float getScrollIncrease() const { return scrollIncrease_; }
    virtual void setScrollIncrease(float v) { scrollIncrease_ = v; }
    virtual bool getCanClickRepeat() const { return canClickRepeat_; }
    virtual void setCanClickRepeat(bool v) { canClickRepeat_ = v; }
    virtual float getPadding() const { return padding_; }
    virtual int getLayoutType() const { return layoutType_; }
    virtual void setLayoutType(int type);
    virtual engine::Object* getTarget() const { return target_; }
    // Not retained, like the delegate; both have to outlive the menu or be cleared.
    virtual void setTarget(engine::Object* t) { target_ = t; }
    virtual engine::ObjectSelector getSelector() const { return selector_; }
    virtual void setSelector(engine::ObjectSelector s) { selector_ = s; }
    virtual CCScrollMenuDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(CCScrollMenuDelegate* d) { delegate_ = d; }

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onExit() override;

    // A null-terminated list of items.
    void addMenuItems(engine::Node* item, ...);
    void setMenuItemSelected(int index);
    int getMenuItemSelected() const;
    void setMenuItemsState(unsigned state);
    void swapMenuItem(int a, int b);
    void deleteMenuItem(int index);
    void removeAllMenuItems();
    void resetContentChildrenPosition();
    void menuItemSelect(engine::Object* item);
    engine::Node* checkTouchButton(engine::Touch* touch);

private:
    void addOne(engine::Node* item);
    void advance(engine::Node* item, bool first);
    void growToFit();
    void click(engine::Node* item, bool byTouch);
    void endDragging(const engine::Point& point);
    void startLongClick();
    void stopLongClick();
    void longClickTick(float dt);
    // Any layout other than 1 is laid out as a column.
    bool horizontal() const { return layoutType_ == 1; }
    engine::Size scaledSize(const engine::Node* n) const;

    // Tag for the next item; with tags running from 0 it equals the item count.
    int tagIndex_ = 0;
    // 1 stacks a column upwards from the bottom, other values downwards from the top; a row
    // ignores it.
    int verticalDirection_ = 1;
    bool locked_ = false;
    // Set by a press and cleared by a move past maxDragVal_; a release clicks or ends a drag only
    // while it is true.
    bool armed_ = false;
    int16_t startMargin_ = 0;
    engine::Point menuBegin_;
    // Not retained, so deleteMenuItem() clears it and lastClicked_ when their item goes.
    engine::Node* touchedItem_ = nullptr;
    engine::Node* lastClicked_ = nullptr;
    // While true in drag mode, moves go to the delegate and the view does not scroll.
    bool longClickFired_ = false;
    bool showTip_ = false;
    bool canDrag_ = false;
    bool canMoveBt_ = true;
    // Compared with the straight distance from the press; at 0 the smallest measurable move
    // disarms the click.
    int maxDragVal_ = 0;
    engine::Point curItemPos_;
    float scrollIncrease_ = 20.0f;
    bool menuTouchDispatch_ = true;
    // When false, a second click in a row on the same item does not reach the target.
    bool canClickRepeat_ = false;
    float padding_ = 0;
    int layoutType_ = 1;
    engine::Object* target_ = nullptr;
    engine::ObjectSelector selector_ = nullptr;
    CCScrollMenuDelegate* delegate_ = nullptr;
};
