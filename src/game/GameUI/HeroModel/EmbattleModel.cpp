/*
 * Opens a window with one tab and puts the formation editor in it. The mode and its ids must be
 * set before init(), which picks the tab's title from them. Showing the tab leads through
 * tabMenuClick() to loadEmbattle(), which creates the layer once and reloads it each time.
 */
#include "game/GameUI/HeroModel/EmbattleModel.h"

#include "game/GameUI/HeroModel/EmbattleLayer.h"
#include "game/GameUI/HeroModel/EmbattleOperate.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/data/RmsBossData.h"
#include "game/data/RmsForceData.h"

using namespace engine;

namespace {
constexpr short kTeamFormationModule = 112;
}

bool EmbattleModel::init() {
    if (!initWithBg("")) return false;
    loadButton(0, true, true);
    switch (emBattleOp_) {
        case kEmBattleTeamDungeon:
            loadEmbattleModel();
            break;
        case kEmBattleBoss:
            // Boss, chapter and stage lookups can fail; the title list then stays empty and gets
            // the blank title below.
            if (const RmsBossInfo* boss = RmsBossData::instance()->getRmsBossInfoById(bossId_))
                tabTitles_.push_back(boss->text1);
            break;
        case kEmBattleEliteStage:
            if (const RmsForceInfo* chapter = RmsForceData::instance()->getRmsForceInfoById(curForceId_))
                if (const RmsBuduiInfo* stage = chapter->getRmsBuduiInfoById(curBuduiId_))
                    tabTitles_.push_back(stage->name);
            break;
        case kEmBattleBloodyFloor:
            tabTitles_.push_back("BLOODY_EMBATTLE");
            break;
        default:
            break;
    }
    // Without a title the window still shows its one tab.
    if (tabTitles_.empty()) tabTitles_.push_back(" ");
    setHasTitleFrame(false);
    return true;
}

void EmbattleModel::loadEmbattleModel() {
    tabTitles_.push_back("TEAM_FORMATION");
    // This may drop the title just added, so the check for an empty list in init() comes after it.
    hiddenCurMode({kTeamFormationModule}, {0});
}

void EmbattleModel::tabMenuClick() {
    // These three modes need ids from the opener; the team dungeon goes without them.
    if (emBattleOp_ == kEmBattleEliteStage || emBattleOp_ == kEmBattleBoss || emBattleOp_ == kEmBattleBloodyFloor) {
        loadEmbattle(true);
        return;
    }
    if (shownTab_ && shownTab_ != layer_) shownTab_->setVisible(false);
    // The window has one tab, shown as table index 1 when its title was
    // dropped for a hidden module.
    setEmBattleOp(kEmBattleTeamDungeon);
    loadEmbattle(false);
}

void EmbattleModel::loadEmbattle(bool withParameters) {
    NewbieGuideLayer::instance()->removeCurGuide();
    if (!layer_) {
        layer_ = EmbattleLayer::create();
        if (!layer_) return;
        addChild(layer_, 1);
    }
    // The casts copy just the parameter part of this window into the layer, not the node state
    // around it.
    if (withParameters)
        static_cast<EmbattleParameters&>(*layer_) = static_cast<const EmbattleParameters&>(*this);
    // Set separately, since a call without parameters must still pass the mode on.
    layer_->setEmBattleOp(emBattleOp_);
    layer_->refreshEmbattle();
    layer_->setVisible(true);
    shownTab_ = layer_;
}
