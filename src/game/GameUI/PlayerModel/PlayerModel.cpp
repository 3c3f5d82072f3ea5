/*
 * Builds the two tabs of a player's profile the first time each is selected, then just hides and
 * shows them.
 */
#include "game/GameUI/PlayerModel/PlayerModel.h"

#include "game/GameUI/HeroModel/HeroListLayer.h"
#include "game/GameUI/PlayerModel/PlayerInfoLayer.h"

bool PlayerModel::init() {
    if (!initWithBg("")) return false;
    loadButton(kModuleId, true, true);
    tabTitles_.push_back("PLAYER_INFO");
    tabTitles_.push_back("PLAYER_HERO_INFO");
    return true;
}

void PlayerModel::tabMenuClick() {
    if (shown_) shown_->setVisible(false);
    // Cleared first, so a tab that can't be created leaves no stale pointer behind.
    shown_ = nullptr;
    switch (getCurTab()) {
        case 0:
            if (!info_) {
                info_ = PlayerInfoLayer::create();
                if (!info_) return;
                // The values must be set before addChild: entering the layer sends them. They are
                // copied once, so later changes to the window don't reach an existing tab.
                info_->setPlayerEnterType(enterType_);
                info_->setPlayerUserID(userId_);
                info_->setPlayerUserQuhao(userQuhao_);
                addChild(info_);
            }
            shown_ = info_;
            break;
        case 1:
            if (!heroes_) {
                heroes_ = HeroListLayer::create();
                if (!heroes_) return;
                heroes_->setHeroUserID(userId_);
                addChild(heroes_);
                heroes_->sendAction1045();
            }
            shown_ = heroes_;
            break;
        default:
            return;
    }
    shown_->setVisible(true);
}
