/*
 * Builds a one-tab window and ties it to the newbie guide: showing the tab can raise the guide
 * with this window as its delegate, the guide's touch clears the pending id, and destruction
 * withdraws the delegate.
 */
#include "game/GameUI/SuccubusModel/SuccubusModel.h"

#include "game/GameUI/SuccubusModel/SuccubusLayer.h"
#include "game/data/MainCityData.h"

SuccubusModel::~SuccubusModel() {
    NewbieGuideLayer* guide = NewbieGuideLayer::existing();
    // Another window may be the delegate by now, so only a pointer to this one is cleared; left
    // behind, it would dangle.
    if (guide && guide->getDelegate() == this) guide->setDelegate(nullptr);
}

bool SuccubusModel::init() {
    initWindow({.buttonModuleId = kModule, .help = true, .panel = false}, {"PET_BT"});
    return true;
}

void SuccubusModel::tabMenuClick() {
    LazyTabWindow::tabMenuClick();
    if (MainCityData::instance()->pendingGuideId == kGuide) NewbieGuideLayer::showTouchAnywhere(kGuide, this);
}

void SuccubusModel::touchNewbieGuide() { MainCityData::instance()->pendingGuideId = -1; }

void SuccubusModel::close() { closeModalLayer(true, true); }

SuccubusLayer* SuccubusModel::succubusLayer() const { return dynamic_cast<SuccubusLayer*>(tabLayer(0)); }
