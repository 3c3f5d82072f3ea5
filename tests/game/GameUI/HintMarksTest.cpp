// Hint marks: a marker picture, an animated marker or a red pulse, and the
// pointing finger.
#include <gtest/gtest.h>

#include "CityTest.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/RollMenuLayer/RollMenuLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/MainCityData.h"
#include "game/data/StaticData.h"

using namespace engine;

namespace city_test {
namespace {

// Checks which mark loadFlashingSp puts on a button and when the pointing finger appears beside
// it. The inputs are shared state: the tips and finger module in MainCityData, the counter in
// StaticData and the menu bar's static fold flags. They outlive a single case, so a test sets what
// it depends on before the call. The sprite helper supplies a fresh button, and markOf works out
// the mark from the children and running actions the call left behind.
enum class Mark { None, Marker, Animated, Pulse };

class HintMarksTest : public CityUnitTest {
protected:
    // The bar is placed under the tag the city scene uses for it, and one loop of zero time runs
    // so that the scene is in place before a test adds sprites.
    void SetUp() override {
        CityUnitTest::SetUp();
        scene_ = Scene::create();
        Director::instance()->runWithScene(scene_);
        bar_ = RollMenuLayer::create();
        scene_->addChild(bar_, 100, MainCityScene::kTagMenuBar);
        Director::instance()->mainLoop(0);
    }
    // A sprite in a holder at (x, y) of the scene; a menu icon when asked.
    Sprite* sprite(bool menuIcon, float y = 100) {
        // Every sprite gets a holder of its own, because some marks and the finger are put on the
        // parent; with a shared holder one case would find the marks of another.
        Node* holder = Node::create();
        holder->setPosition(100, y);
        scene_->addChild(holder);
        Sprite* s = getCCSprite(FIT_STR("20805", "png").c_str(), nullptr);
        // The user data pointing at the bar is what makes a sprite a menu icon here, and so
        // subject to the fold flags.
        if (menuIcon) s->setUserData(bar_);
        holder->addChild(s, 3);
        return s;
    }
    // Replaces the whole list, so tips({}) means that no module has a tip.
    static void tips(std::initializer_list<int16_t> ids) {
        auto& list = MainCityData::instance()->tipModuleIds;
        list.clear();
        for (int16_t id : ids) list.push_back({id});
    }
    // To be asked right after the call, before time moves on: a marker picture starts at opacity 0
    // and blinks, while an animated marker is visible at once. With no marker child, a running
    // action on the sprite itself means the pulse. onParent says where to look for the marker.
    static Mark markOf(Sprite* s, bool onParent) {
        Node* holder = onParent ? s->getParent() : s;
        if (auto* marker = dynamic_cast<Sprite*>(holder->getChildByTag(RollMenuLayer::kTagMarker)))
            return marker->getOpacity() == 0 ? Mark::Marker : Mark::Animated;
        return s->numberOfRunningActions() > 0 ? Mark::Pulse : Mark::None;
    }
    Scene* scene_ = nullptr;
    RollMenuLayer* bar_ = nullptr;
};

// For a menu icon the two flags work together: the picture is used when out and animating differ,
// the pulse when they are equal. Out and still (true, false) gives the picture, out while folding
// (true, true) the pulse. Other buttons ignore both flags, and a module without a tip gets no
// mark.
TEST_F(HintMarksTest, TheMarkDependsOnTheModuleTheFoldAndItsAnimation) {
    struct Case {
        int module;
        std::vector<int16_t> tips;
        bool menuIcon, out, animating;
        Mark mark;
        bool onParent;
    } cases[] = {
        {57, {57}, true, true, false, Mark::Marker, false},    // out and still: its picture blinks
        {57, {57}, true, false, false, Mark::Pulse, false},    // folded and still: a pulse
        {57, {57}, true, true, true, Mark::Pulse, false},      // out while folding
        {57, {57}, true, false, true, Mark::Marker, false},    // folded while unfolding
        {57, {57}, false, false, false, Mark::Marker, false},  // not a menu icon
        {64, {64}, false, true, false, Mark::Animated, true},  // five frames, on the button
        {69, {12, 69}, false, true, false, Mark::Animated, true},
        {4, {4}, false, true, false, Mark::Marker, false},
        {51, {51}, false, true, false, Mark::Pulse, false},  // chat: no marker picture
        {57, {58, 59}, true, true, false, Mark::None, false},
        {65, {99}, false, true, false, Mark::Animated, true},  // activity tips count as 65
        {65, {47}, false, true, false, Mark::Animated, true},
        {65, {106}, false, true, false, Mark::Animated, true},
        {20, {99}, false, true, false, Mark::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.module << (c.out ? " out" : " folded") << (c.animating ? " moving" : ""));
        MainCityData::instance()->tipModuleIds.clear();
        for (int16_t id : c.tips) MainCityData::instance()->tipModuleIds.push_back({id});
        // The flags are static members, so both are set for every case; otherwise a value from the
        // case before would decide the mark.
        RollMenuLayer::g_isShow = c.out;
        RollMenuLayer::m_isAni = c.animating;
        StaticData::instance()->markedActivityIds.clear();
        Sprite* s = sprite(c.menuIcon);
        // The return value has to agree with what is seen: true exactly when some mark was put.
        EXPECT_EQ(bar_->loadFlashingSp(c.module, s), c.mark != Mark::None);
        EXPECT_EQ(markOf(s, c.onParent), c.mark);
        // Activity tips are recorded when asked for the activities button only.
        const std::vector<int16_t> recorded = c.module == 65 ? c.tips : std::vector<int16_t>{};
        // Module 65 with tip 99 records {99}; module 20 with the same tip records nothing. The
        // list was emptied before the call, so entries can't pile up from case to case.
        EXPECT_EQ(StaticData::instance()->markedActivityIds, recorded);
    }
}

TEST_F(HintMarksTest, AMarkIsPutOnceAndAFreshCallStartsOver) {
    tips({57});
    // Not a menu icon, so the fold flags left by another test make no difference.
    Sprite* s = sprite(false);
    s->setColor({255, 0, 0});
    ASSERT_TRUE(bar_->loadFlashingSp(57, s));
    ASSERT_TRUE(bar_->loadFlashingSp(57, s));
    // The second call replaces the first marker: two calls still leave one child.
    EXPECT_EQ(s->getChildrenCount(), 1u);
    // The sprite was made red, with green at 0; 255 shows that the call resets the colour before
    // it marks.
    EXPECT_EQ(s->getColor().g, 255) << "the colour starts white again";
    tips({});
    EXPECT_FALSE(bar_->loadFlashingSp(57, s));
    // A call without a matching tip isn't idle: it also takes the old marker away.
    EXPECT_EQ(s->getChildrenCount(), 0u);
    EXPECT_FALSE(bar_->loadFlashingSp(57, nullptr));
}

// The finger needs a counter below 2 and, for a menu icon, an unfolded bar. It flips from y = 200
// on: 199 keeps it upright and 200 turns it over. With no tips set, loadFlashingSp returns false
// even when a finger is put, since its result is about the mark.
TEST_F(HintMarksTest, TheFingerComesBeforeTheTipsFlipsHighUpAndStopsAtCounterTwo) {
    MainCityData::instance()->fingerModuleId = 54;
    tips({});
    struct Case {
        float y;
        int counter;
        bool menuIcon, out;
        bool finger, flipped;
    } cases[] = {
        {100, 0, false, true, true, false},  {199, 1, false, true, true, false},
        {200, 0, false, true, true, true},   {250, 0, true, true, true, true},
        {100, 2, false, true, false, false}, {100, 0, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y << " counter " << c.counter);
        StaticData::instance()->fingerCounter = static_cast<int16_t>(c.counter);
        RollMenuLayer::g_isShow = c.out;
        Sprite* s = sprite(c.menuIcon, c.y);
        // The finger module is not in the tips: a finger, and no mark.
        EXPECT_FALSE(bar_->loadFlashingSp(54, s));
        auto* finger = dynamic_cast<Sprite*>(s->getParent()->getChildByTag(RollMenuLayer::kTagFinger));
        ASSERT_EQ(finger != nullptr, c.finger);
        // The cases without a finger end here, as the checks below read its position and flip.
        if (!finger) continue;
        EXPECT_EQ(finger->isFlipY(), c.flipped);
        // The finger is a sibling of the sprite in the holder, two steps above it: a sprite at
        // order 3 has its finger at 5. It sits 8 points higher, or 8 lower when flipped.
        EXPECT_EQ(finger->getZOrder(), s->getZOrder() + 2);
        EXPECT_FLOAT_EQ(finger->getPositionY(), s->getPositionY() + (c.flipped ? -8 : 8));
        // Another module takes the finger away.
        bar_->loadFingerMoving(57, s);
        EXPECT_EQ(s->getParent()->getChildByTag(RollMenuLayer::kTagFinger), nullptr);
    }
}

}  // namespace
}  // namespace city_test
