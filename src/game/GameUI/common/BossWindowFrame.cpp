/*
 * Builds the frame shared by the boss screens in two steps: openWindow puts the caller's screen
 * into a new one-tab window and backs it with a box, and addHurtList adds the damage list to that
 * screen.
 */
#include "game/GameUI/common/BossWindowFrame.h"

#include "engine/core/Director.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/WindowParts.h"

using namespace engine;
using namespace window_parts;

namespace boss_window {

TabModelLayer* openWindow(Layer* screen, TabModelLayerDelegate* delegate) {
    auto* window = new TabModelLayer();
    window->init();
    window->loadButton(0, true, true);
    window->tabTitles().push_back("BOSS_BT");
    window->setTabIndex(0, Point(), 0, false);
    window->addChild(screen);
    window->setDelegate(delegate);
    const Size win = Director::instance()->getWinSize();
    addBox(screen, "1010", Size(win.width - 2, 280), {Point(win.width / 2, 142)});
    return window;
}

CCMyListView* addHurtList(Layer* screen) {
    addLabel(screen, CCLocalizedString("HURT_LIST_TITLE"), "Arial", 14, kWhite, {Point(10, 250), {0, 0}, 1});
    // Four visible rows in a height of 240 make a default row 60 high.
    CCMyListView* list = CCMyListView::create(nullptr, Size(200, 240), 4, nullptr);
    // The caption is already on the screen by now, so it stays even when null is returned.
    if (!list) return nullptr;
    list->setAnchorPoint(Point(0, 0));
    list->setPosition(10, 10);
    screen->addChild(list, 1);
    return list;
}

}  // namespace boss_window
