/*
 * Sets up the four-tab hub and keeps the "new" pictures on its pawn-shop and tower tabs in step
 * with the shared list of marked modules. A tab click runs the base class first, then drops the
 * mark of a tab shown for the first time, and finally places the remaining marks again. Each
 * picture is a child of this window tagged with its module id, which is how it is found and
 * replaced.
 */
#include "game/GameUI/ActivitiesModel/ActivitiesModel.h"

#include <algorithm>

#include "game/GameUI/common/SingleScrollLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/StaticData.h"

using namespace engine;

namespace {

bool isMarkedNew(short moduleId) {
    const std::vector<int16_t>& marked = StaticData::instance()->markedActivityIds;
    return std::find(marked.begin(), marked.end(), moduleId) != marked.end();
}

}  // namespace

bool ActivitiesModel::init() {
    // Captions and module ids go together by position and must keep the order of the kTab
    // constants.
    initWindow({.buttonModuleId = 0, .help = true, .panel = false},
               {"ACTIVITIES", "DELICACY_ACTIVITY", "PAWN_SHOP", "BLODDY_BATTLE_XIANGYANG"},
               {20, 106, kModulePawns, kModuleTower});
    return true;
}

void ActivitiesModel::tabMenuClick() {
    const int tab = getCurTab();
    // Read before the base call, after which the tab may have its layer and no longer count as
    // shown for the first time.
    const bool first = tabLayer(tab) == nullptr;
    LazyTabWindow::tabMenuClick();
    if (first && tab == kTabPawns) dropNewMark(kModulePawns);
    if (first && tab == kTabTower) dropNewMark(kModuleTower);
    loadNewMarks();
}

void ActivitiesModel::dropNewMark(short moduleId) {
    removeChildByTag(moduleId, true);
    std::vector<int16_t>& marked = StaticData::instance()->markedActivityIds;
    // Takes out duplicates of the id as well. The list lives outside this window, so a dropped
    // mark does not return just because the hub is opened again.
    marked.erase(std::remove(marked.begin(), marked.end(), moduleId), marked.end());
}

void ActivitiesModel::loadNewMarks() {
    SingleScrollLayer* strip = getTabSingleScroll();
    if (!strip) return;
    for (short moduleId : {kModulePawns, kModuleTower}) {
        auto tab = std::find(moduleIds_.begin(), moduleIds_.end(), moduleId);
        if (!isMarkedNew(moduleId) || tab == moduleIds_.end()) continue;
        // The tab's place in the strip: hidden tabs before it have no button.
        const int table = static_cast<int>(tab - moduleIds_.begin());
        if (std::find(hiddenTabIndexes_.begin(), hiddenTabIndexes_.end(), table) != hiddenTabIndexes_.end()) continue;
        // With tab 1 hidden, the pawn shop at table index 2 is button 1 and the tower at 3 is
        // button 2.
        const int shown = table - static_cast<int>(std::count_if(hiddenTabIndexes_.begin(), hiddenTabIndexes_.end(),
                                                                 [table](short h) { return h < table; }));
        Node* button = strip->getCurButton(shown);
        if (!button) continue;
        // The mark belongs to this window and not to the strip, so it would not follow a button
        // that moves.
        strip->setSingleCanMove(false);
        // Repeated calls would otherwise pile up marks on the same tab.
        removeChildByTag(moduleId, true);
        const Size s = button->getContentSize();  // its box is centred on its origin
        const Point corner = convertToNodeSpace(button->convertToWorldSpace(Point(s.width / 2, s.height / 2)));
        window_parts::addPicture(this, "547010", {corner - Point(8, 8), {0.5f, 0.5f}, kZNewMark, moduleId});
    }
}
