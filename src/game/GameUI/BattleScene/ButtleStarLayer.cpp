/*
 * Shows rows of troops for 0.3 s, then closes with clouds and a black fade and tells the delegate.
 * init sets it all going: loadTroops builds one scaled layer for each entry of kRows, and timers
 * lead from init to playOver and on to notifyOver. The places come from the tables at the top,
 * while the soldier, the bob height and the bob time are random.
 */
#include "game/GameUI/BattleScene/ButtleStarLayer.h"

#include <iterator>

#include "engine/core/ActionCamera.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/gl/Texture2D.h"
#include "engine/gl/TextureCache.h"
#include "engine/render/Sprite.h"
#include "engine/support/FileUtils.h"
#include "game/GameUI/BattleScene/BattleHelpers.h"
#include "game/GameUI/common/GameUIHelpers.h"

using namespace engine;

namespace {

constexpr const char* kSoldiers[] = {"204003001", "204002001", "204008001", "204001001",
                                     "204007001", "204005001", "204022001"};

constexpr Point kFar[] = {{30, 160},  {65, 185},  {105, 230}, {137, 258}, {175, 263}, {110, 30}, {145, 155},
                          {185, 200}, {230, 220}, {130, 100}, {185, 135}, {255, 200}, {297, 228}, {375, 263},
                          {310, 30},  {345, 155}, {385, 200}, {430, 220}, {330, 70},  {365, 65}, {405, 110},
                          {437, 138}, {475, 143}, {510, 30},  {545, 155}, {585, 200}, {530, 280}};
constexpr Point kSecond[] = {{30, 270}, {225, 255}, {335, 265}, {435, 260}, {55, 105}, {235, 30}, {435, 65}};
constexpr Point kThird[] = {{70, 280}, {205, 175}, {365, 165}, {395, 290}, {105, 155}, {425, 35}};
constexpr Point kNear[] = {{10, 20}, {265, 95}, {465, 165}, {495, 290}, {155, 60}, {525, 35}};

struct Row {
    const Point* points;
    int count;
    float scale;   // of the row; its points are scaled back by 1 / scale
    float spread;  // the points' factor
    uint8_t opacity;
    int bobBase, bobRange;  // d = r mod range + base; range 0: no bobbing
};

// scale * spread is 1 in each row, so a point keeps its listed place while the pictures shrink:
// {30, 160} * 5 = {150, 800}, and the 0.2 layer brings it back to {30, 160}. A new row must keep
// that product. Far rows come first, so nearer ones draw over them.
constexpr Row kRows[] = {
    {kFar, static_cast<int>(std::size(kFar)), 0.2f, 5, 160, 0, 0},
    {kSecond, static_cast<int>(std::size(kSecond)), 0.25f, 4, 190, 4, 6},
    {kThird, static_cast<int>(std::size(kThird)), 0.4f, 2.5f, 220, 5, 8},
    {kNear, static_cast<int>(std::size(kNear)), 0.5f, 2, 255, 6, 10},
};

}  // namespace

bool ButtleStarLayer::init() {
    if (!LayerColor::initWithColor(ccColor4B{255, 255, 255, 60})) return false;
    Layer* inner = Layer::create();
    addChild(inner);
    loadTroops(inner);
    runAction(Sequence::create(DelayTime::create(0.3f), CallFunc::create(this, sel(&ButtleStarLayer::playOver))));
    return true;
}

void ButtleStarLayer::loadTroops(Node* inner) {
    gl::Texture2D* soldiers[std::size(kSoldiers)] = {};
    for (size_t i = 0; i < std::size(kSoldiers); ++i)
        soldiers[i] = gl::TextureCache::shared().addImage(
            FileUtils::shared().fullPathForFilename(FIT_STR(kSoldiers[i], "png")));
    for (const Row& row : kRows) {
        Layer* layer = Layer::create();
        // Scaling from the corner, not the centre, is what brings the points back to their listed
        // places.
        layer->setAnchorPoint(Point(0, 0));
        layer->setScale(row.scale);
        inner->addChild(layer);
        layer->runAction(OrbitCamera::create(2, 1, 0, -3, 5, 0, 0));
        for (int k = 0; k < row.count; ++k) {
            // Also the index into soldiers, so lrand must not be negative. 4, 5 and 6 stand on
            // picture 1103, 0 to 3 on 1104.
            const long index = battle::lrand() % static_cast<long>(std::size(kSoldiers));
            Sprite* base = picture(index > 3 ? "1103" : "1104");
            if (!base) continue;
            base->setOpacity(row.opacity);
            base->setPosition(row.points[k] * row.spread);
            // A texture that did not load leaves the base without a soldier instead of dropping
            // it.
            if (gl::Texture2D* texture = soldiers[index]) {
                if (Sprite* soldier = Sprite::createWithTexture(texture)) {
                    const Size s = base->getContentSize();
                    soldier->setPosition(s.width / 2, s.height / 2);
                    base->addChild(soldier);
                }
            }
            layer->addChild(base);
            // Has to come before the modulo below, which would otherwise divide by zero.
            if (row.bobRange == 0) continue;
            // The second row gives 0..5 + 4, so 4 to 9, with odd k starting downwards; its scale
            // of 0.25 makes that at most 2.25 on screen.
            const float d = static_cast<float>(battle::lrand() % row.bobRange + row.bobBase) * (k % 2 ? -1.f : 1.f);
            const float t = static_cast<float>(battle::lrand() % 3 + 1);
            base->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(t, Point(0, d)), MoveBy::create(t, Point(0, -d)))));
        }
    }
}

void ButtleStarLayer::playOver() {
    initYun();
    runAction(Sequence::create(DelayTime::create(0.4f), CallFunc::create(this, sel(&ButtleStarLayer::initYun))));
    LayerColor* black = LayerColor::create(ccColor4B{0, 0, 0, 255});
    black->setOpacity(0);
    addChild(black, 1000);
    // Runs on the black layer itself, so the stopAllActions in notifyOver, 0.05 s after the fade
    // begins, does not stop it.
    black->runAction(Sequence::create(DelayTime::create(1.75f), FadeTo::create(0.5f, 255)));
    runAction(Sequence::create(DelayTime::create(1.8f), CallFunc::create(this, sel(&ButtleStarLayer::notifyOver))));
}

void ButtleStarLayer::initYun() {
    battle::addClouds(this, 0.8f, 0.4f);
}

void ButtleStarLayer::notifyOver() {
    stopAllActions();
    if (delegate_) delegate_->notifyButtleStarLayerOver(this);
}
