/*
 * Builds the friend window's tabs on demand and switches between them. A tab click reaches
 * tabMenuClick, which hides the layer in shown_, gets the new one from tab(), has it request its
 * data and shows it. The window's child list holds every layer made, so the fields are plain
 * pointers.
 */
#include "game/GameUI/FriendModel/FriendModel.h"

#include "game/GameUI/FriendModel/BattlefieldLayer.h"
#include "game/GameUI/FriendModel/EnemyLayer.h"
#include "game/GameUI/FriendModel/FriendActiveLayer.h"
#include "game/GameUI/FriendModel/FriendApplyLayer.h"
#include "game/GameUI/FriendModel/FriendLayer.h"
#include "game/GameUI/FriendModel/FriendRowParts.h"

using namespace engine;

bool FriendModel::init() {
    if (!initWithBg("")) return false;
    loadButton(0, true, true);
    battlefield_ = nullptr;
    apply_ = nullptr;
    friends_ = nullptr;
    enemies_ = nullptr;
    activity_ = nullptr;
    shown_ = nullptr;
    initBgFrame();
    loadFriendModel();
    return true;
}

void FriendModel::initBgFrame() {
    friend_rows::addPanel(this);
}

// Titles are added in the order of the kTab constants, which tabMenuClick switches on; keep both
// in step.
void FriendModel::loadFriendModel() {
    for (const char* title :
         {"REPORT_LETTER", "FRIEND_APPLY", "UIBUTTON_LETTER_4", "ENEMY_BT", "FRIEND_ACTIVE"})
        tabTitles_.push_back(title);
    hiddenCurMode({8, 9, 10, 11, 48}, {0, 1, 2, 3, 4});
}

// The reference lets the new layer be stored in the caller's field. If creation fails the field
// stays null, and the next click tries again.
template <class T>
T* FriendModel::tab(T*& layer) {
    if (!layer) {
        layer = T::create();
        if (layer) addChild(layer);
    }
    return layer;
}

void FriendModel::tabMenuClick() {
    if (shown_) shown_->setVisible(false);
    Node* now = nullptr;
    switch (getCurTab()) {
        case kTabReports:
            if (BattlefieldLayer* l = tab(battlefield_)) {
                l->initBattlefieldInfo();
                now = l;
            }
            break;
        case kTabApplications:
            if (FriendPubliclayer* l = tab(apply_)) {
                l->initFriendInfo();
                now = l;
            }
            break;
        case kTabFriends:
            if (FriendPubliclayer* l = tab(friends_)) {
                l->initFriendInfo();
                now = l;
            }
            break;
        case kTabEnemies:
            if (FriendPubliclayer* l = tab(enemies_)) {
                l->initFriendInfo();
                now = l;
            }
            break;
        case kTabActivity:
            if (FriendPubliclayer* l = tab(activity_)) {
                l->initFriendInfo();
                now = l;
            }
            break;
        default:
            break;
    }
    if (now) now->setVisible(true);
    // Stored even when null, so the next click doesn't hide a layer that is already hidden.
    shown_ = now;
}
