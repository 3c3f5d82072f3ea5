#include "game/GameUI/ShopModel/ShopModel.h"

bool ShopModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = true},
               {"MALL_MARK1", "MALL_MARK2", "MALL_MARK3", "MALL_MARK4", "MALL_MARK5"}, {34, 35, 1, 2, 36});
    return true;
}
