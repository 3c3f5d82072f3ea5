// The level-up notice and when the city opens it; the building plates.
#include <gtest/gtest.h>

#include "CCKit/BYGraySprite.h"
#include "CCKit/CCModalLayer.h"
#include "CityTest.h"
#include "TextBoxes.h"
#include "CCKit/CCButton.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "framework/CCLocalizedString.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/UpgradeLayer/UpgradeLayer.h"
#include "game/data/BuildData.h"
#include "game/data/MainCityData.h"
#include "game/data/RmsBuildListData.h"
#include "game/data/RmsMartialData.h"
#include "game/data/StaticData.h"

using namespace engine;

namespace city_test {
namespace {

// Turns string keys into the texts the panel would show, in the order given, so the expected
// captions hold in whatever language is loaded.
std::vector<std::string> keys(std::initializer_list<const char*> list) {
    std::vector<std::string> out;
    for (const char* k : list) out.push_back(CCLocalizedString(k));
    return out;
}

// Every text on the panel.
std::vector<std::string> texts(Node* panel) {
    std::vector<std::string> out;
    // Looks at direct children and goes no deeper, so a caption inside a button or another
    // container is not in the result.
    for (Node* child : each<Node>(panel->getChildren()))
        if (auto* l = dynamic_cast<LabelTTF*>(child)) out.push_back(l->getString());
    return out;
}

// Runs each test with the tables loaded and an empty scene running. Notices attach themselves to
// that scene, and notices() counts them there, so tests can tell whether one was opened without
// holding a pointer to it.
class LevelUpTest : public CityUnitTest {
protected:
    void SetUp() override {
        CityUnitTest::SetUp();
        loadTables();
        Director::instance()->runWithScene(Scene::create());
        // One step of zero length after runWithScene(), because notices() uses getRunningScene()
        // without a null check.
        Director::instance()->mainLoop(0);
    }
    // Counts the notices two levels below the scene, inside the node that holds each of them.
    // Scene children with fewer than two children of their own are passed over, so a notice has to
    // share its holder with another node to be counted.
    static int notices() {
        int n = 0;
        for (Node* child : each<Node>(Director::instance()->getRunningScene()->getChildren()))
            if (child->getChildrenCount() > 1)
                for (Node* c : each<Node>(child->getChildren()))
                    n += dynamic_cast<UpgradeLayer*>(c) != nullptr;
        return n;
    }
};

TEST_F(LevelUpTest, CaptionsFollowTheNewLevelsRecord) {
    // Level 13 adds a fighting hero and unlocks a module; 14 does neither.
    struct Case {
        int level;
        bool vip;
        // Compared as a whole list, so the order counts too: VIP_LEVEL has to come straight after
        // MAIN_LEVEL, and REWARD last.
        std::vector<std::string> captions;
        bool moreHeroes;
    } cases[] = {
        {13, true,
         keys({"MAIN_LEVEL", "VIP_LEVEL", "NUM_OF_FIGHT_HERO", "HERO_LEVEL_LIMIT", "MAIN_LEVEL_LIMIT",
               "UNLOCK_MODULE", "REWARD"}),
         true},
        {13, false,
         keys({"MAIN_LEVEL", "NUM_OF_FIGHT_HERO", "HERO_LEVEL_LIMIT", "MAIN_LEVEL_LIMIT", "UNLOCK_MODULE",
               "REWARD"}),
         true},
        {14, true, keys({"MAIN_LEVEL", "VIP_LEVEL", "HERO_LEVEL_LIMIT", "MAIN_LEVEL_LIMIT", "REWARD"}),
         false},
        {14, false, keys({"MAIN_LEVEL", "HERO_LEVEL_LIMIT", "MAIN_LEVEL_LIMIT", "REWARD"}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << (c.vip ? " vip" : ""));
        UpgradeLayer* notice = UpgradeLayer::create(c.level, c.vip);
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(UpgradeLayer::IsInstanceShow);
        EXPECT_EQ(notice->captions(), c.captions);
        EXPECT_EQ(notice->getMoreFightHeroes(), c.moreHeroes);
        const std::vector<std::string> shown = texts(notice);
        // Both sides of the step must be on the panel: for level 13 the texts "13" and "12".
        EXPECT_NE(std::find(shown.begin(), shown.end(), std::to_string(c.level)), shown.end());
        EXPECT_NE(std::find(shown.begin(), shown.end(), std::to_string(c.level - 1)), shown.end());
        notice->getModal()->dimiss(0);
    }
}

TEST_F(LevelUpTest, EveryRowStaysInsideThePanelAboveTheOkButton) {
    // Level 13 with the VIP row has the most rows and a reward text: the
    // panel grows for them; level 14 fits the panel as it is.
    struct Case {
        int level;
        bool vip;
        bool grows;
    } cases[] = {{13, true, true}, {14, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level);
        UpgradeLayer* notice = UpgradeLayer::create(c.level, c.vip);
        ASSERT_NE(notice, nullptr);
        Node* ok = nullptr;
        for (Node* child : each<Node>(notice->getChildren()))
            if (dynamic_cast<CCButton*>(child)) ok = child;
        ASSERT_NE(ok, nullptr);
        // World boxes let the panel, its button and its texts be compared although their positions
        // are relative to different parents.
        const Rect okBox = text_boxes::worldBox(ok);
        const Rect panel = text_boxes::worldBox(notice);
        EXPECT_EQ(panel.size.height > UpgradeLayer::kHeight, c.grows);
        const Size win = Director::instance()->getWinSize();
        // Growth has to be shared by both edges: a panel 40 points taller must reach 20 further up
        // and 20 further down.
        EXPECT_FLOAT_EQ(panel.getMidY(), win.height / 2) << "the panel stays centred";
        for (const text_boxes::TextBox& t : text_boxes::texts(notice, ok)) {
            SCOPED_TRACE(t.text);
            EXPECT_TRUE(text_boxes::inside(t.box, panel));
            // The lower edge of a text may touch the top of the button but not go below it.
            EXPECT_GE(t.box.getMinY(), okBox.getMaxY());
        }
        notice->getModal()->dimiss(0);
    }
}

TEST_F(LevelUpTest, NoRecordNoNoticeAndAMissingPreviousRecordShowsDashes) {
    EXPECT_EQ(UpgradeLayer::create(99, false), nullptr);
    EXPECT_EQ(notices(), 0);
    // Level 1 follows level 0, which has no record, so the three old values show a dash and the
    // notice still opens.
    UpgradeLayer* first = UpgradeLayer::create(1, false);
    ASSERT_NE(first, nullptr);
    const std::vector<std::string> shown = texts(first);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "-"), 3) << "level and both caps";
}

TEST_F(LevelUpTest, TheNoticeOpensOnlyWhenTheLevelRoseSinceTheLastSummary) {
    StaticData* data = StaticData::instance();
    // level, VIP level; then: a notice, the remembered level and VIP level.
    struct Step {
        int level, vip;
        bool notice;
        // The VIP level is remembered only in the steps that open a notice: -1 until level 11,
        // then 2, then 3, which stays through both steps at level 12 although VIP 5 and 6 come in.
        // The steps build on each other, so their order matters.
        int lastLevel, lastVip;
    } steps[] = {
        {10, 1, false, 10, -1},                        // first summary of the login
        {10, 2, false, 10, -1}, {11, 2, true, 11, 2},  // VIP flag false: V was -1
        {13, 3, true, 13, 3},                          // the VIP level rose too
        {12, 5, false, 12, 3},                         // lower: no notice, the level is still taken
        {12, 6, false, 12, 3},
    };
    int shown = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.level << "/" << s.vip);
        MainCityData::instance()->vipLevel = static_cast<int16_t>(s.vip);
        MainCityScene::loadLevelUp(s.level, s.vip);
        // Notices are not closed between steps, so the expected count is a running total: 0, 0, 1,
        // 2, 2, 2.
        shown += s.notice;
        EXPECT_EQ(notices(), shown);
        EXPECT_EQ(data->lastLevel, s.lastLevel);
        EXPECT_EQ(data->lastVipLevel, s.lastVip);
    }
}

TEST_F(LevelUpTest, PlateTextIsOnePieceACharacter) {
    struct Case {
        std::string name;
        std::vector<std::string> pieces;
    } cases[] = {
        {"皇宫", {"皇", "宫"}},
        {"Gate", {"G", "a", "t", "e"}},
        {"\xF0\x9F\x8F\xAF"
         "塔",
         {"\xF0\x9F\x8F\xAF", "塔"}},  // a 4-byte character
        {"塔", {"塔"}},
        {"", {}},
        {"\xE5\xAE", {"\xE5\xAE"}},  // a cut character stays one piece
    };
    // Pieces follow UTF-8 lengths: 塔 takes three bytes, the castle sign four. In the last case the
    // lead byte E5 announces three bytes but two are there, so the piece ends with the string. An
    // empty name gives no pieces at all.
    for (const Case& c : cases) EXPECT_EQ(MainCityScene::plateLines(c.name), c.pieces) << c.name;
}

TEST_F(LevelUpTest, EveryBuildingCarriesOnePlateOfItsOwnNameGreyUntilBuilt) {
    // A short building list (the other slots empty), one building of an
    // unknown type (left off the map) and one name empty.
    auto& list = RmsBuildListData::instance()->buildings;
    list.resize(5);
    list[1].typeId = 999;
    list[2].name = "";
    // The first number is the building's id: 1 and 3 are built, which is why these two are
    // expected without a grey plate below.
    BuildData::instance()->builds = {{1, 1, 0, 0}, {3, 1, 0, 0}};
    MainCityScene* city = MainCityScene::create();
    // Five entries less the one of type 999 leave four. The building with the empty name stays on
    // the map.
    ASSERT_EQ(city->getSprites().size(), 4u) << "the buildings collected are on the map";
    // Setting up the sprites again must not stack a second plate on a building, hence the repeated
    // calls before counting.
    for (int round = 0; round < 2; ++round) city->initBuildSprite();
    for (const auto& e : city->getSprites()) {
        const int id = e.sprite->getTag();
        SCOPED_TRACE(id);
        int plates = 0;
        // Counted by hand because getChildByTag() returns a single node and would hide a
        // duplicate.
        for (Node* child : each<Node>(e.sprite->getChildren()))
            plates += child->getTag() == MainCityScene::kTagPlate;
        EXPECT_EQ(plates, 1);
        Node* plate = e.sprite->getChildByTag(MainCityScene::kTagPlate);
        ASSERT_NE(plate, nullptr);
        const RmsBuildListInfo* b =
            RmsBuildListData::instance()->getRmsBuildListInfoById(static_cast<int16_t>(id));
        // One child for each character. The building with the empty name still has a plate, with
        // no children on it.
        EXPECT_EQ(plate->getChildrenCount(), MainCityScene::plateLines(b->name).size()) << "its own name";
        // Grey is told by the plate's class: an unbuilt building's plate is a BYGraySprite, a
        // built one's is not.
        EXPECT_EQ(dynamic_cast<BYGraySprite*>(plate) != nullptr, id != 1 && id != 3);
    }
}

}  // namespace
}  // namespace city_test
