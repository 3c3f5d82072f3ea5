/*
 * Builds the settings window's frame and its single tab, creating the panel the first time tab 0
 * is selected and showing the same one after that. init() calls tabMenuClick() itself, so the
 * panel is there without a press.
 */
#include "game/GameUI/SystemModel/SystemModel.h"

#include "engine/core/Director.h"
#include "engine/render/NineSliceSprite.h"
#include "game/GameUI/SystemModel/SystemLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"

using namespace engine;

bool SystemModel::init() {
    if (!initWithBg("")) return false;
    tabTitles_ = {"SYSTEM_SETTIN_TITLE"};
    loadButton(kModuleId, true, false);
    initBgFrame();
    setTabIndex(0, Point(), 0, false);
    tabMenuClick();
    return true;
}

void SystemModel::initBgFrame() {
    const float w = Director::instance()->getWinSize().width;
    if (NineSliceSprite* frame = NineSliceSprite::create(FIT_STR("1010", "png"), Size(w - 2, 280))) {
        frame->setPosition(w / 2, 142);
        addChild(frame);
    }
}

void SystemModel::closeCallBack(Object* sender) {
    TabModelLayer::closeCallBack(sender);
}

void SystemModel::tabMenuClick() {
    // Hidden first, so a tab other than 0 leaves the panel as an invisible child.
    if (systemLayer_) systemLayer_->setVisible(false);
    if (getCurTab() != 0) return;
    if (!systemLayer_) {
        systemLayer_ = SystemLayer::create();
        if (!systemLayer_) return;
        addChild(systemLayer_);
    }
    systemLayer_->setVisible(true);
}
