#include "game/GameUI/PotModel/PotModel.h"

#include "engine/core/Director.h"
#include "engine/render/NineSliceSprite.h"
#include "game/GameUI/common/GameUIHelpers.h"

using namespace engine;

bool PotModel::init() {
    initWithBg("");
    const float w = Director::instance()->getWinSize().width;
    const struct {
        const char* picture;
        Size size;
        float y;
    } boxes[] = {{"1011", Size(w - 4, 260), 152}, {"1012", Size(w - 6, 224), 156}};
    for (const auto& b : boxes) {
        if (NineSliceSprite* box = NineSliceSprite::create(FIT_STR(b.picture, "png"), b.size)) {
            box->setPosition(w / 2, b.y);
            addChild(box);
        }
    }
    return true;
}

void PotModel::loadPotModel() {
    tabTitles_ = {"POT_TITLE_ITEMS", "HERO_BT", "POT_TITLE_EQUIPS", "POT_TITLE_GEM", "METHOD_OF_SWORD"};
    loadButton(0, true, true);
    hiddenCurMode({5, 6, 5, 3, 38}, {0, 1, 2, 3, 4});
}
