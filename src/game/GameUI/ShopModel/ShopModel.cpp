/*
 * Sets up the mall's five tabs and turns a tab click into its request: tabs 0 to 2 ask the shared
 * goods layer for sorts 1 to 3, the spirit tab sends 3701, and the gem tab sends nothing here.
 */
#include "game/GameUI/ShopModel/ShopModel.h"

#include <algorithm>

#include "game/GameUI/ShopModel/ShopLayer.h"
#include "game/protocol/GameAction.h"

bool ShopModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = true}, {});
    loadShopModel();
    return true;
}

void ShopModel::loadShopModel() {
    for (const char* title : {"MALL_MARK1", "MALL_MARK2", "MALL_MARK3", "MALL_MARK4", "MALL_MARK5"})
        tabTitles_.push_back(title);
    hiddenCurMode({34, 35, 1, 2, 36}, {0, 1, 2, 3, 4});
}

// Subtracts the hidden tabs that stand before this one: with only tab 1 hidden, tab 3 is shown at
// 3 - 1 = 2 and tab 0 stays at 0.
int ShopModel::visibleTabOf(int tableIndex) const {
    if (std::find(hiddenTabIndexes_.begin(), hiddenTabIndexes_.end(), tableIndex) != hiddenTabIndexes_.end()) return 0;
    return tableIndex - static_cast<int>(std::count_if(hiddenTabIndexes_.begin(), hiddenTabIndexes_.end(),
                                                       [tableIndex](short h) { return h < tableIndex; }));
}

ShopLayer* ShopModel::getGoodsLayer() const {
    for (int tab = 0; tab < 3; ++tab)
        if (auto* goods = dynamic_cast<ShopLayer*>(tabLayer(tab))) return goods;
    return nullptr;
}

void ShopModel::tabMenuClick() {
    LazyTabWindow::tabMenuClick();
    const int tab = getCurTab();
    if (tab >= 0 && tab < kTabSpirit) {
        if (ShopLayer* goods = getGoodsLayer()) goods->sendAction5008(static_cast<short>(tab + 1));
    } else if (tab == kTabSpirit) {
        GameAction::Instance()->ActionRequest(3701);
    }
}
