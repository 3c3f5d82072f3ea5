/*
 * Puts a formation editor on a panel and passes it the fight it is for. The host sets the mode and
 * its ids on this layer, and refreshEmbattle() copies them to the editor before telling it to
 * load. The editor is found by its child tag rather than kept in a field.
 */
#include "game/GameUI/HeroModel/EmbattleLayer.h"

#include "engine/core/Director.h"
#include "engine/render/NineSliceSprite.h"
#include "game/GameUI/HeroModel/EmbattleOperate.h"
#include "game/GameUI/common/GameUIHelpers.h"

using namespace engine;

bool EmbattleLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::instance()->getWinSize();
    if (NineSliceSprite* box = NineSliceSprite::create(FIT_STR("1010", "png"), Size(win.width - 4, 200))) {
        box->setPosition(win.width / 2, 185);
        addChild(box, -1);
    }
    loadEmbattleLayer();
    return true;
}

void EmbattleLayer::loadEmbattleLayer() {
    // Keeps a second call from adding another editor under the same tag.
    if (getEditor()) return;
    if (EmbattleOperate* editor = EmbattleOperate::create()) {
        editor->setPosition(0, 0);
        addChild(editor, 0, kTagEditor);
    }
}

EmbattleOperate* EmbattleLayer::getEditor() const { return dynamic_cast<EmbattleOperate*>(getChildByTag(kTagEditor)); }

void EmbattleLayer::refreshEmbattle() {
    EmbattleOperate* editor = getEditor();
    if (!editor) return;
    // The mode and ids go in before the two calls at the end, which build the controls and send
    // the load request from them.
    editor->setEmBattleOp(emBattleOp_);
    switch (emBattleOp_) {
        case kEmBattleEliteStage:
            editor->setCurForceId(curForceId_);
            editor->setCurBuduiId(curBuduiId_);
            break;
        case kEmBattleBoss:
            editor->setManageGuid(manageGuid_);
            editor->setOperType(operType_);
            editor->setBossId(bossId_);
            break;
        case kEmBattleBloodyFloor:
            editor->setFloorId(floorId_);
            editor->setBloodyId(bloodyId_);
            break;
        default:
            break;
    }
    // Builds the controls only on the first call, while the request after it goes out on each
    // refresh.
    editor->initResources();
    editor->initEmbattleOp(true);
}

void EmbattleLayer::tabShown(TabModelLayer*, int) { refreshEmbattle(); }

// The formation tabs of the campaign window and of the arena.
namespace {

Node* formationTab(int mode) {
    EmbattleLayer* layer = EmbattleLayer::create();
    // Set before the tab is first shown, because tabShown() loads with this mode.
    if (layer) layer->setEmBattleOp(mode);
    return layer;
}

}  // namespace

Node* makeCampaignFormationTab(TabModelLayer*, int) { return formationTab(kEmBattleCampaign); }
Node* makeArenaDefenceTab(TabModelLayer*, int) { return formationTab(kEmBattleArenaDefence); }
