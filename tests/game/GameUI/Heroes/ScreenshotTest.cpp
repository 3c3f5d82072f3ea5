// The hero screens drawn on an offscreen GLES2 context: the hero list with
// the lord's lit karma, a worn piece's popup, both equipment tabs and a
// collection with a grey member. The pictures stay in the build folder; a
// few pixels of each are checked.
#include <cstdlib>
#include <filesystem>

#include "../ContextFirstShots.h"
#include "HeroesFixture.h"
#include "engine/core/Director.h"
#include "engine/gl/OffscreenContext.h"
#include "engine/gl/Screenshot.h"
#include "engine/render/Renderer.h"
#include "game/GameUI/EquipModel/EquipModel.h"
#include "game/GameUI/EquipModel/EquipUpLayer.h"
#include "game/GameUI/HeroModel/EquipLayer.h"
#include "game/GameUI/HeroModel/HeroListLayer.h"
#include "game/GameUI/HeroModel/HeroModel.h"
#include "CCKit/CCButton.h"
#include "game/GameUI/HeroModel/TrainLayer.h"
#include "game/GameUI/HeroModel/EatHeroLayer.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/HeroModel/FosterLayer.h"
#include "game/GameUI/HeroModel/BreakThroughLayer.h"
#include "CCKit/BtChooseLayer.h"
#include "game/GameUI/HeroesMapModel/GroupLayer.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/data/HeroesMapData.h"
#include "game/GameUI/common/HeroCardLayer.h"
#include "tools/placeholder-art/PlaceholderArt.h"

using namespace engine;

namespace heroes_test {
namespace {

// Drives the hero and equipment windows through their own taps and tab switches, then reads pixels
// back from the captured pictures. A test opens a window, lets it settle and calls shoot;
// countNear and at then sample that picture at the world positions of live nodes. A picture and
// the nodes measured on it must belong to the same moment, so a check has to come before the next
// tap, tab change or close. The layers are fetched from the windows by tab index, and a wrong
// index shows up as a failed cast.
class HeroShotTest : public city_test::ContextFirstShots<HeroesTest> {
protected:
    // Time moves on by 100 ms before the capture, so the picture shows the screen after that step
    // and not in the frame of the last tap.
    gl::Screenshot shoot(const std::string& name) {
        advance(100);
        return capture("heroes-" + name);
    }
    // Pixels near a colour inside a box of points around a node's middle.
    static int countNear(const gl::Screenshot& shot, Node* node, const render_test::Pixel& colour, int within) {
        // A missing node gives -1, which fails both the "more than" checks and the "exactly 0"
        // checks, so an absent node can't pass as an empty one.
        if (!node) return -1;
        const Size s = node->getContentSize();
        const Point a = node->convertToWorldSpace(Point());
        const Point b = node->convertToWorldSpace(Point(s.width, s.height));
        int n = 0;
        // Steps of half a point take about four samples per square point: a 10 by 10 node gives
        // 400. The thresholds in the tests count these samples, so changing the step means
        // changing them too. The min and max make the box independent of which corner comes out
        // lower in world space.
        for (float x = std::min(a.x, b.x); x < std::max(a.x, b.x); x += 0.5f)
            for (float y = std::min(a.y, b.y); y < std::max(a.y, b.y); y += 0.5f)
                if (render_test::nearPixel(at(shot, x, y), colour, within)) ++n;
        return n;
    }
};

TEST_F(HeroShotTest, TheHeroScreens) {
    HeroListLayer* list = openHeroes();
    ASSERT_NE(list, nullptr);
    gl::Screenshot shot = shoot("list");
    // The names are narrowed into their cells, so their gold is a few pixels.
    EXPECT_GT(countNear(shot, list->getKarmaBox(), {255, 215, 0, 255}, 12), 5) << "the lit karma's gold names";
    Node* slot = list->getEquipLayer()->slotContent(0);
    ASSERT_NE(slot, nullptr);
    EXPECT_GT(countNear(shot, slot, colourOf("20123"), 30), 100) << "the weapon's icon on its quality frame";

    tapSlot(list->getEquipLayer(), 0);
    ASSERT_NE(popup(), nullptr);
    shot = shoot("popup");
    EXPECT_GT(countNear(shot, popup(), colourOf("1006"), 30), 1000) << "the popup's frame";
    // The popup is closed before the window under it, and time passes before the equipment window
    // opens, so the next picture isn't taken over the old screens.
    popup()->closeSecModelLayer();
    heroWindow()->closeModalLayer(true, true);
    advance(300);

    EquipUpLayer* up = openEquipment(7);
    ASSERT_NE(up, nullptr);
    tapSlot(up->getEquipLayer(), 0);
    shot = shoot("strengthen");
    EXPECT_GT(countNear(shot, up->getPanel(), colourOf("20301"), 30), 300) << "the panel's buttons";
    EXPECT_GT(countNear(shot, equipWindow()->getGoldHolder(), colourOf("9102"), 30), 0) << "the gold";
    // The strengthening and gem tabs are both read through the same up layer; the pointer is not
    // fetched again after the switch, so the layer has to outlive it.
    equipWindow()->setTabIndex(1, Point(), 0, false);
    settle();
    ASSERT_NE(up->getGemGrid(), nullptr);
    shot = shoot("gems");
    EXPECT_GT(countNear(shot, up->getGemGrid(), colourOf("20101"), 40), 100) << "the gem cells";
    equipWindow()->closeModalLayer(true, true);
    advance(300);

    // A collection with a member not owned: its grey copy.
    MainCityScene::openModelByModelId(27);
    settle();
    // The size is asserted first because maps[2] is read next; a shorter list would make that an
    // access beyond the end.
    ASSERT_EQ(HeroesMapData::instance()->maps.size(), 3u);
    GroupLayer* group = GroupLayer::create(HeroesMapData::instance()->maps[2]);
    ASSERT_NE(group->getCards(), nullptr);
    shot = shoot("group");
    Node* grey = nullptr;
    // Cards are told apart by tag: 100001 and 100004 are passed over, and the last child with
    // another tag becomes the missing member. More than one such child would leave just the last
    // one checked.
    for (Node* child : each<Node>(group->getCards()->getChildren()))
        if (child->getTag() != 100001 && child->getTag() != 100004) grey = child;
    ASSERT_NE(grey, nullptr);
    int greyPixels = 0, coloured = 0;
    const Size gs = grey->getContentSize();
    // Samples a coarse grid and keeps 4 points away from the edges, so border pixels don't count.
    // A card 60 points wide gives x = 4, 10 and so on up to 52, which is nine columns.
    for (float x = 4; x < gs.width - 4; x += 6)
        for (float y = 4; y < gs.height - 4; y += 6) {
            const Point p = grey->convertToWorldSpace(Point(x, y));
            const render_test::Pixel px = at(shot, p.x, p.y);
            // Neighbouring channels may differ by 2 to allow for rounding: (100, 102, 101) counts
            // as grey, (100, 103, 101) as coloured.
            if (std::abs(px[0] - px[1]) <= 2 && std::abs(px[1] - px[2]) <= 2) ++greyPixels;
            else ++coloured;
        }
    // Without this check a card of 8 points or less would give no samples, and the zero coloured
    // pixels below would prove nothing.
    EXPECT_GT(greyPixels, 0);
    EXPECT_EQ(coloured, 0) << "r = g = b over the missing member";
}

TEST_F(HeroShotTest, TheTrainingTab) {
    ASSERT_NE(openHeroes(), nullptr);
    heroWindow()->setCurTabIndex(1);
    settle();
    auto* train = dynamic_cast<TrainLayer*>(heroWindow()->tabLayer(1));
    ASSERT_NE(train, nullptr);
    gl::Screenshot shot = shoot("training");
    // The first model ticked, a VIP-closed one grey, the experience bar drawn.
    EXPECT_GT(countNear(shot, train->modelButton(0), colourOf("6032"), 30), 100) << "the ticked box";
    Node* closed = train->modelButton(3);
    ASSERT_NE(closed, nullptr);
    const Point mid = closed->convertToWorldSpace(Point());
    const render_test::Pixel px = at(shot, mid.x, mid.y);
    // One sample at the button's local origin decides. The two channel differences are added up,
    // so (120, 123, 120) gives 6 and passes, while (120, 124, 121) gives 7 and fails.
    EXPECT_LE(std::abs(px[0] - px[1]) + std::abs(px[1] - px[2]), 6) << "a closed model's box is grey";
    EXPECT_GT(countNear(shot, train->statusPart()->getChildByTag(TrainLayer::kTagBar), colourOf("3221"), 30), 100);
}

TEST_F(HeroShotTest, TheDevouringTab) {
    ASSERT_NE(openHeroes(), nullptr);
    heroWindow()->setCurTabIndex(4);
    settle();
    auto* eat = dynamic_cast<EatHeroLayer*>(heroWindow()->tabLayer(4));
    ASSERT_NE(eat, nullptr);
    gl::Screenshot shot = shoot("devouring");
    // The rows on their boxes, the first one ticked, both slots showing heads.
    CCListViewCell* first = eat->getList()->getCellAtIndex(0);
    ASSERT_NE(first, nullptr);
    EXPECT_GT(countNear(shot, first, colourOf("3001"), 30), 100) << "the row's box";
    EXPECT_GT(countNear(shot, first->getChildByTag(EatHeroLayer::kTagTick), colourOf("6042"), 30), 100) << "the tick";
    // The tolerance is 10 here, against 30 for the pictures that should be present, so a head of a
    // roughly similar colour isn't taken for the empty slot.
    for (int tag : {EatHeroLayer::kTagSuccessor, EatHeroLayer::kTagDevoured})
        EXPECT_EQ(countNear(shot, eat->getChildByTag(tag), colourOf("20101"), 10), 0) << "a head, not the empty slot";
    // Nothing to devour: the empty slot, the hints over the list.
    for (nlohmann::json& h : record()["storage"]["heroes"]) h["level"] = 1;
    // The record was changed behind the client's back, so the tab is left and shown again to pick
    // up the new levels. The eat pointer is used again afterwards, which relies on the layer
    // surviving the round trip.
    heroWindow()->setCurTabIndex(0);
    settle();
    heroWindow()->setCurTabIndex(4);
    settle();
    shot = shoot("devouring-empty");
    // The same colour and tolerance gave 0 samples while a head was shown, so a count over 100
    // proves that the slot changed.
    EXPECT_GT(countNear(shot, eat->getChildByTag(EatHeroLayer::kTagDevoured), colourOf("20101"), 10), 100);
}

TEST_F(HeroShotTest, TheFosteringAndBreakThroughTabs) {
    ASSERT_NE(openHeroes(), nullptr);
    heroWindow()->setCurTabIndex(2);
    settle();
    auto* foster = dynamic_cast<FosterLayer*>(heroWindow()->tabLayer(2));
    ASSERT_NE(foster, nullptr);
    gl::Screenshot shot = shoot("fostering");
    // The first mode ticked, the VIP-closed third one grey, the foster buttons drawn.
    ASSERT_NE(foster->getChooser(), nullptr);
    // The chooser's children are tagged by mode index from 0, so tag 0 is the first mode and tag 2
    // the third.
    EXPECT_GT(countNear(shot, foster->getChooser()->getChildByTag(0), colourOf("6032"), 30), 50) << "the ticked mode";
    Node* closed = foster->getChooser()->getChildByTag(2);
    ASSERT_NE(closed, nullptr);
    const render_test::Pixel px = at(shot, closed->convertToWorldSpace(Point()).x, closed->convertToWorldSpace(Point()).y);
    EXPECT_LE(std::abs(px[0] - px[1]) + std::abs(px[1] - px[2]), 6) << "a closed mode's box is grey";
    EXPECT_GT(countNear(shot, foster->button(FosterLayer::kTagFoster), colourOf("20301"), 30), 100);
    // The card shows the hero's soldier and type.
    ASSERT_NE(foster->getCard(), nullptr);
    // The head is looked up by tag on the card, not on the tab, so its colour is counted inside
    // the head's own box.
    EXPECT_GT(countNear(shot, foster->getCard()->getChildByTag(HeroCardLayer::kTagHead), colourOf("s1"), 30), 100);
    EXPECT_NE(foster->getCard()->getChildByTag(HeroCardLayer::kTagType), nullptr);

    // The fostering checks are finished before this switch, because their nodes are measured on
    // the earlier picture.
    heroWindow()->setCurTabIndex(3);
    settle();
    auto* bt = dynamic_cast<BreakThroughLayer*>(heroWindow()->tabLayer(3));
    ASSERT_NE(bt, nullptr);
    shot = shoot("break-through");
    EXPECT_GT(countNear(shot, bt->soulGrid()->getCell(0), colourOf("8002"), 30), 20) << "a soul's name plate";
    EXPECT_GT(countNear(shot, bt->getCard(), colourOf("20301"), 255), 100) << "the hero card";
}

}  // namespace
}  // namespace heroes_test
