/*
 * Builds the hero window's five tabs and redraws its backing box on each tab click. A click
 * removes the old box, adds one sized for the current tab, runs the base class's own tab handling,
 * then aims the newbie guide at a tab button if the pending guide id names one.
 */
#include "game/GameUI/HeroModel/HeroModel.h"

#include "engine/core/Director.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/MainCityData.h"

using namespace engine;

namespace {

constexpr int kTabBreakThrough = 3;
constexpr short kGuideTraining = 1140;
constexpr short kGuideFostering = 1180;
constexpr short kGuideBreakThrough = 1220;

}  // namespace

bool HeroModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = false},
               {"PREPARE_FOR_WAR", "TRAINTITLE", "CULTURETITLE", "BREAK_THROUGH_BT", "EAT_HERO"},
               {12, 13, 16, 46, 15});
    return true;
}

void HeroModel::tabMenuClick() {
    if (Node* old = getChildByTag(kTagPanel)) old->removeFromParent();
    const float w = Director::instance()->getWinSize().width;
    // The centre moves with the height so the lower edge stays at 2: y is 107 for a height of 210
    // and 142 for the 280 of the break-through tab.
    const float h = getCurTab() == kTabBreakThrough ? 280 : 210;
    window_parts::addBox(this, "1010", Size(w - 4, h), {.at = Point(w / 2, 2 + h / 2), .z = -1, .tag = kTagPanel});
    LazyTabWindow::tabMenuClick();
    pointAtTab();
}

void HeroModel::pointAtTab() {
    const short guideId = MainCityData::instance()->pendingGuideId;
    if (guideId < 1) return;
    int tab = -1;
    bool faceLeft = false;
    if (guideId == kGuideTraining) tab = 1, faceLeft = true;
    if (guideId == kGuideFostering) tab = 2, faceLeft = true;
    if (guideId == kGuideBreakThrough) tab = 3;
    SingleScrollLayer* strip = getTabSingleScroll();
    Node* button = tab >= 0 && strip ? strip->getCurButton(tab) : nullptr;
    // A guide id that matches none of the three leaves tab at -1 and ends here, before the guide
    // is touched.
    if (!button) return;
    strip->stopAllActions();
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    if (faceLeft) guide->setFaceToLeft(true);
    guide->resetSmallStep();
    guide->setSmallStep(1);
    guide->setHandFlipY(true);
    guide->setNoveiceGuideId(guideId);
    const Rect shown = strip->getShowRect();
    guide->setGuideIndex(shown.origin + button->getPosition(), button->getContentSize());
}
