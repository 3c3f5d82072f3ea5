#include "game/GameUI/RechargeModel/RechargeModel.h"

bool RechargeModel::init() {
    initWindow({.buttonModuleId = 0, .help = true, .panel = false},
               {"VOUCHER", "VOUCHER_ACTIVE", "VOUCHER_CENTER", "MONTH_CARD_VOUCHER"}, {90, 91, 92, 93});
    return true;
}
