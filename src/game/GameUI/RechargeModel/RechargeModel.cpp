/*
 * Sets up the recharge window's four tabs and steers the VIP step of the newbie guide as tabs
 * change. Both ways out of the window run closeRechargeWeb() before the base class does its part.
 */
#include "game/GameUI/RechargeModel/RechargeModel.h"

#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/RechargeModel/MonthCardLayer.h"
#include "game/GameUI/RechargeModel/ReCenterLayer.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "game/data/MainCityData.h"

using namespace engine;

bool RechargeModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = false},
               {"VOUCHER", "VOUCHER_ACTIVE", "VOUCHER_CENTER", "MONTH_CARD_VOUCHER"}, {90, 91, 92, 93});
    return true;
}

// The indexes follow the caption order in init(). A cast that yields null just skips that tab.
void RechargeModel::closeRechargeWeb() {
    if (auto* top = dynamic_cast<ReCenterLayer*>(tabLayer(0))) top->closeWeb();
    if (auto* cards = dynamic_cast<MonthCardLayer*>(tabLayer(3))) cards->closeWeb();
}

void RechargeModel::closeCallBack(Object* sender) {
    closeRechargeWeb();
    LazyTabWindow::closeCallBack(sender);
}

void RechargeModel::backCallBack(Object* sender) {
    closeRechargeWeb();
    LazyTabWindow::backCallBack(sender);
}

void RechargeModel::tabMenuClick() {
    LazyTabWindow::tabMenuClick();
    MainCityData* city = MainCityData::instance();
    if (city->pendingGuideId != kGuideVip) return;
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    // Reaching the VIP tab completes the step; with the id at -1, later tab changes stop at the
    // test above.
    if (getCurTab() == kTabVip) {
        guide->removeCurGuide();
        city->pendingGuideId = -1;
        return;
    }
    // Point at the VIP tab's button on the strip.
    guide->setNoveiceGuideId(kGuideVip);
    guide->resetSmallStep();
    guide->setSmallStep(1);
    guide->setHandFlipY(true);
    SingleScrollLayer* strip = getTabSingleScroll();
    Node* button = strip ? strip->getCurButton(kTabVip) : nullptr;
    if (!button) return;
    // Dragging is turned off so the button stays where the guide points.
    strip->setCanDrag(false);
    const Rect shown = strip->getShowRect();
    // The button's position counts from the strip, so the strip's origin is added: 10 and 180 give
    // 190.
    guide->setGuideIndex(shown.origin + button->getPosition(), button->getContentSize());
}
