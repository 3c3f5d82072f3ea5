#include "game/GameUI/ScienceModel/ScienceModel.h"

bool ScienceModel::init() {
    initWithBg("");
    loadButton(21, true, true);
    tabTitles_ = {"SCIENCE_TITLE"};
    return true;
}
