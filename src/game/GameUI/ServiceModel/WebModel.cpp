/*
 * Sets up a tabbed window frame, titled by page type; the title is stored before loadButton and
 * setTabIndex run, and other types store none.
 */
#include "game/GameUI/ServiceModel/WebModel.h"

bool WebModel::init(int urlType) {
    if (!TabModelLayer::init()) return false;
    const char* title = urlType == 2 ? "GAME_HELP_TITLE" : urlType == 3 ? "NEW_STRATEGY" : nullptr;
    if (title) tabTitles_.push_back(title);
    loadButton(0, true, true);
    setTabIndex(0, engine::Point(), 0, false);
    loadWebLayer(urlType);
    return true;
}

void WebModel::loadWebLayer(int) {}

void WebModel::closeCallBack(engine::Object* sender) {
    TabModelLayer::closeCallBack(sender);
}
