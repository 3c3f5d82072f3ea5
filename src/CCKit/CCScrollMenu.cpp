/*
 * Lays items out in a line on the scroll view's content and turns touches into clicks, long
 * presses or scrolling. Adding an item advances a shared placement point, then growToFit()
 * enlarges the content once the last item passes its end. A press arms a click; moving past the
 * drag limit disarms it and leaves only scrolling, while a long press that fires first diverts
 * later moves to the delegate. Clicks from touch and from code meet in click(), which updates the
 * selection before calling the target.
 */
#include "CCKit/CCScrollMenu.h"

#include <cmath>
#include <cstdarg>

#include "CCKit/CCKitTouch.h"
#include "CCKit/CCScrollButton.h"
#include "engine/core/Touch.h"
#include "engine/support/NotificationCenter.h"

using namespace engine;

CCScrollMenu* CCScrollMenu::CCScrollMenuWithFrame(int layoutType, const Rect& rect, float padding,
                                                  int16_t startMargin, int verticalDirection, bool locked) {
    return createWithInit(new CCScrollMenu(), [&](CCScrollMenu* m) {
        return m->initWithFrame(layoutType, rect, padding, startMargin, verticalDirection, locked);
    });
}

CCScrollMenu::~CCScrollMenu() = default;

bool CCScrollMenu::initWithFrame(int layoutType, const Rect& rect, float padding, int16_t startMargin,
                                 int verticalDirection, bool locked) {
    if (!initWithRect(rect)) return false;
    padding_ = padding;
    startMargin_ = startMargin;
    verticalDirection_ = verticalDirection;
    locked_ = locked;
    tagIndex_ = 0;
    menuTouchDispatch_ = true;
    scrollIncrease_ = 20.0f;
    canClickRepeat_ = false;
    canMoveBt_ = true;
    // Has to follow the locked_ assignment, which setLayoutType() reads.
    setLayoutType(layoutType);
    const Size cs = contentLayer_->getContentSize();
    if (horizontal()) curItemPos_ = Point(0, rect.size.height / 2);
    else if (verticalDirection_ == 1) curItemPos_ = Point(rect.size.width / 2, 0);
    else curItemPos_ = Point(rect.size.width / 2, cs.height);
    setScrollDelegate(this);
    return true;
}

void CCScrollMenu::setLayoutType(int type) {
    layoutType_ = type;
    // A row starts locked on both axes until growToFit() frees the horizontal one; a column may
    // move vertically from the start unless the menu is locked.
    if (locked_ || type == 1) {
        setLockHorizontal(true);
        setLockVertical(true);
    } else if (type == 2) {
        setLockVertical(false);
        setLockHorizontal(true);
    }
}

Size CCScrollMenu::scaledSize(const Node* n) const {
    return Size(n->getContentSize().width * n->getScaleX(), n->getContentSize().height * n->getScaleY());
}

// Moves curItemPos_ to the next item's centre. With a margin of 10, padding of 5 and items 100
// wide, the centres are 60, 165 and 270. The step uses the new item's size alone, so the gaps
// equal the padding only between items of equal size. A column with direction 1 climbs from the
// bottom; otherwise it descends from the top.
void CCScrollMenu::advance(Node* item, bool first) {
    const Size s = scaledSize(item);
    const float ch = contentLayer_->getContentSize().height;
    if (horizontal()) {
        curItemPos_.x = first ? startMargin_ + s.width / 2 : curItemPos_.x + s.width + padding_;
    } else if (verticalDirection_ == 1) {
        curItemPos_.y = first ? startMargin_ + s.height / 2 : curItemPos_.y + s.height + padding_;
    } else {
        curItemPos_.y = first ? ch - startMargin_ - s.height / 2 : curItemPos_.y - s.height - padding_;
    }
}

void CCScrollMenu::addOne(Node* item) {
    advance(item, contentLayer_->getChildrenCount() == 0);
    item->setTag(tagIndex_++);
    if (auto* b = dynamic_cast<CCScrollButton*>(item)) {
        b->setTarget(this);
        b->setSelector(sel(&CCScrollMenu::menuItemSelect));
    }
    item->setAnchorPoint(Point(0.5f, 0.5f));
    item->ignoreAnchorPointForPosition(false);
    item->setPosition(curItemPos_);
    contentLayer_->addChild(item);
}

void CCScrollMenu::growToFit() {
    const unsigned n = contentLayer_->getChildrenCount();
    if (n == 0) return;
    Node* last = static_cast<Node*>(contentLayer_->getChildren()->lastObject());
    const Size s = scaledSize(last);
    Size cs = contentLayer_->getContentSize();
    float excess = 0;
    // Excess is how far the last item plus the margin passes the content's end. In a row 320 wide,
    // an item 100 wide centred at 270 with a margin of 10 ends at 330, so the content grows by 10.
    if (horizontal()) excess = last->getPositionX() + s.width / 2 + startMargin_ - cs.width;
    else if (verticalDirection_ == 1) excess = last->getPositionY() + s.height / 2 + startMargin_ - cs.height;
    else excess = -(last->getPositionY() - s.height / 2 - startMargin_);
    if (excess <= 0) return;
    if (horizontal()) {
        cs.width += excess;
        setLockHorizontal(false);
    } else {
        cs.height += excess;
        setLockVertical(false);
    }
    contentLayer_->setContentSize(cs);
    // A descending column is measured from the content's height, which has just changed, so the
    // items are placed again. The position set below then puts the content's left or bottom edge
    // on the view's.
    resetContentChildrenPosition();
    if (horizontal()) contentLayer_->setPositionX(cs.width / 2);
    else contentLayer_->setPositionY(cs.height);
}

void CCScrollMenu::addMenuItems(Node* item, ...) {
    va_list args;
    va_start(args, item);
    // The list ends at the first null pointer; without one, va_arg would read past the arguments.
    for (Node* it = item; it; it = va_arg(args, Node*)) addOne(it);
    va_end(args);
    growToFit();
}

void CCScrollMenu::resetContentChildrenPosition() {
    bool first = true;
    for (Node* item : each<Node>(contentLayer_->getChildren())) {
        // Leaves curItemPos_ at the last item, from where the next addOne() carries on.
        advance(item, first);
        first = false;
        item->setPosition(curItemPos_);
    }
}

void CCScrollMenu::deleteMenuItem(int index) {
    Node* item = contentLayer_->getChildByTag(index);
    if (!item) return;
    RetainGuard<Node> keep(item);
    const Size s = scaledSize(item);
    // Later items close the gap and take the next lower tag, so the tags stay a run of indexes
    // without a hole.
    for (Node* other : each<Node>(contentLayer_->getChildren())) {
        if (other->getTag() <= index) continue;
        Point p = other->getPosition();
        if (horizontal()) p.x -= s.width + padding_;
        else if (verticalDirection_ == 1) p.y -= s.height + padding_;
        else p.y += s.height + padding_;
        other->setPosition(p);
        other->setTag(other->getTag() - 1);
    }
    // Both pointers are unretained, so they are dropped before the item can go away.
    if (item == lastClicked_) lastClicked_ = nullptr;
    if (item == touchedItem_) touchedItem_ = nullptr;
    contentLayer_->removeChild(item, true);
    --tagIndex_;
    Size cs = contentLayer_->getContentSize();
    if (horizontal()) {
        cs.width -= s.width + padding_;
        contentLayer_->setContentSize(cs);
        contentLayer_->setPositionX(contentLayer_->getPositionX() - (s.width / 2 + padding_));
    } else {
        cs.height -= s.height + padding_;
        contentLayer_->setContentSize(cs);
        // The anchor is at the top: lowering it by the height removed keeps the bottom edge, where
        // this column starts, in place. A descending column is laid out afresh from the new height
        // instead.
        if (verticalDirection_ == 1) contentLayer_->setPositionY(contentLayer_->getPositionY() - (s.height + padding_));
        else resetContentChildrenPosition();
    }
}

void CCScrollMenu::removeAllMenuItems() {
    while (contentLayer_->getChildrenCount() > 0) {
        Node* last = static_cast<Node*>(contentLayer_->getChildren()->lastObject());
        const int before = static_cast<int>(contentLayer_->getChildrenCount());
        deleteMenuItem(last->getTag());
        // A child whose tag finds nothing is removed directly; otherwise the loop would not end.
        if (static_cast<int>(contentLayer_->getChildrenCount()) == before) contentLayer_->removeChild(last, true);
    }
    tagIndex_ = 0;
}

// Tags are not exchanged, so an index still finds the same node at its new place.
void CCScrollMenu::swapMenuItem(int a, int b) {
    Node* na = contentLayer_->getChildByTag(a);
    Node* nb = contentLayer_->getChildByTag(b);
    if (!na || !nb || na == nb) return;
    const Point pa = na->getPosition();
    const int za = na->getZOrder(), zb = nb->getZOrder();
    na->setPosition(nb->getPosition());
    nb->setPosition(pa);
    contentLayer_->reorderChild(na, zb);
    contentLayer_->reorderChild(nb, za);
}

void CCScrollMenu::menuItemSelect(Object* item) {
    // State 8 marks the selected button and 1 the rest, and getMenuItemSelected() looks for the 8.
    // Items that are not buttons show no selection.
    for (Node* n : each<Node>(contentLayer_->getChildren()))
        if (auto* b = dynamic_cast<CCScrollButton*>(n)) b->setState(n == item ? 8 : 1);
}

int CCScrollMenu::getMenuItemSelected() const {
    for (Node* n : each<Node>(contentLayer_->getChildren()))
        if (auto* b = dynamic_cast<CCScrollButton*>(n); b && b->getState() == 8) return n->getTag();
    return -1;
}

void CCScrollMenu::setMenuItemsState(unsigned state) {
    for (Node* n : each<Node>(contentLayer_->getChildren()))
        if (auto* b = dynamic_cast<CCScrollButton*>(n)) b->setState(state);
}

// Runs the same callback as a touch but posts no notification. Disarming keeps a touch in progress
// from clicking on its release.
void CCScrollMenu::setMenuItemSelected(int index) {
    if (Node* item = contentLayer_->getChildByTag(index)) click(item, false);
    touchedItem_ = nullptr;
    armed_ = false;
}

void CCScrollMenu::click(Node* item, bool byTouch) {
    if (!item) return;
    // The callback may drop the last reference to the menu.
    RetainGuard<CCScrollMenu> keep(this);
    menuItemSelect(item);
    // The highlight is renewed even when a repeated click is not reported.
    if (item == lastClicked_ && !canClickRepeat_) return;
    lastClicked_ = item;
    if (target_ && selector_) {
        (target_->*selector_)(item);
        if (byTouch) NotificationCenter::shared().postNotification("BUTTON_CLICK");
    }
}

Node* CCScrollMenu::checkTouchButton(Touch* touch) {
    touchedItem_ = nullptr;
    for (Node* n : each<Node>(contentLayer_->getChildren())) {
        auto* b = dynamic_cast<CCScrollButton*>(n);
        if (b ? b->containsTouchLocation(touch) : n->boundingBox().containsPoint(contentLayer_->convertTouchToNodeSpace(touch))) {
            touchedItem_ = n;
            break;
        }
    }
    return touchedItem_;
}

void CCScrollMenu::startLongClick() {
    stopLongClick();
    schedule(sel(&CCScrollMenu::longClickTick), 0.1f);
}

void CCScrollMenu::stopLongClick() {
    unschedule(sel(&CCScrollMenu::longClickTick));
    longClickFired_ = false;
}

void CCScrollMenu::longClickTick(float) {
    // The timer keeps ticking until stopped; the flag limits it to one dragTouchBegan() per press.
    if (longClickFired_) return;
    longClickFired_ = true;
    if (delegate_ && touchedItem_) delegate_->dragTouchBegan(touchedItem_, menuBegin_);
}

void CCScrollMenu::endDragging(const Point& point) {
    // The flag is true when a move past the limit ended the press, false on a release or cancel.
    // The long press need not have fired, so this can arrive without a dragTouchBegan().
    if (canDrag_ && touchedItem_ && delegate_) delegate_->dragTouchEnd(point, !armed_);
    stopLongClick();
}

bool CCScrollMenu::ccTouchBegan(Touch* touch, Event* event) {
    if (!isVisibleUpToRoot(this) || !CCScrollLayerExt::ccTouchBegan(touch, event)) return false;
    menuBegin_ = touch->getLocation();
    armed_ = true;
    if (showTip_) click(checkTouchButton(touch), true);
    if (!canDrag_) return true;
    Node* item = checkTouchButton(touch);
    click(item, true);
    if (item && delegate_) startLongClick();
    return true;
}

void CCScrollMenu::ccTouchMoved(Touch* touch, Event* event) {
    // With moves off the press stays armed, so a release counts however far the finger went.
    if (!canMoveBt_) return;
    const Point point = touch->getLocation();
    if (canDrag_ && longClickFired_) {
        if (touchedItem_ && delegate_) delegate_->dragTouchMove(point);
        return;
    }
    CCScrollLayerExt::ccTouchMoved(touch, event);
    // With a limit of 10, a move of (6, 8) measures 10 and stays armed, while (9, 8) measures
    // 12.04 and disarms.
    if (armed_ && std::hypot(point.x - menuBegin_.x, point.y - menuBegin_.y) > maxDragVal_) {
        armed_ = false;
        if (showTip_ && delegate_) delegate_->longClickCancelled();
        endDragging(point);
    }
}

void CCScrollMenu::ccTouchEnded(Touch* touch, Event* event) {
    RetainGuard<CCScrollMenu> keep(this);
    CCScrollLayerExt::ccTouchEnded(touch, event);
    const Point point = touch->getLocation();
    if (armed_) {
        endDragging(point);
        if (canDrag_) {
        } else if (showTip_ && delegate_) {
            delegate_->longClickCancelled();
        } else {
            // Reached only without drag or tip mode, since those click on the press. The item
            // under the release point counts, not the one first pressed.
            click(checkTouchButton(touch), true);
        }
    }
    armed_ = false;
}

void CCScrollMenu::ccTouchCancelled(Touch* touch, Event* event) {
    RetainGuard<CCScrollMenu> keep(this);
    CCScrollLayerExt::ccTouchCancelled(touch, event);
    // The long press ends as on a release that clicks nothing: the drag
    // ends where it is and the tip closes.
    if (armed_) {
        endDragging(touch->getLocation());
        if (showTip_ && delegate_) delegate_->longClickCancelled();
    }
    // Needed again for a touch that was already disarmed and so skipped the block above.
    stopLongClick();
    touchedItem_ = nullptr;
    armed_ = false;
}

void CCScrollMenu::onExit() {
    stopLongClick();
    CCScrollLayerExt::onExit();
}
