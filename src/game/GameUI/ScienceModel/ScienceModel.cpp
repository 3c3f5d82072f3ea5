/*
 * Ties the technology window to its guide: tabMenuClick shows the guide while its id is pending in
 * MainCityData, and touchNewbieGuide ends that by storing -1.
 */
#include "game/GameUI/ScienceModel/ScienceModel.h"

#include "game/GameUI/ScienceModel/ScienceLayer.h"
#include "game/data/MainCityData.h"

ScienceModel::~ScienceModel() {
    NewbieGuideLayer* guide = NewbieGuideLayer::existing();
    // Cleared only while it still points here, so a delegate set since by another window stays.
    if (guide && guide->getDelegate() == this) guide->setDelegate(nullptr);
}

bool ScienceModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = true}, {"SCIENCE_TITLE"}, {kModule});
    return true;
}

void ScienceModel::tabMenuClick() {
    LazyTabWindow::tabMenuClick();
    if (MainCityData::instance()->pendingGuideId == kGuide) NewbieGuideLayer::showTouchAnywhere(kGuide, this);
}

void ScienceModel::touchNewbieGuide() { MainCityData::instance()->pendingGuideId = -1; }

ScienceLayer* ScienceModel::scienceLayer() const { return dynamic_cast<ScienceLayer*>(tabLayer(0)); }
