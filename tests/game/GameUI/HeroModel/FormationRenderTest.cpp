// The formation editor and the stage pre-battle screen drawn on a real
// offscreen GLES2 context against the devserver, checked at their pots'
// pixels and kept as PNGs in the build folder (formation-shots/).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Director.h"
#include "engine/gl/Image.h"
#include "engine/gl/OffscreenContext.h"
#include "engine/gl/Screenshot.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneCapture.h"
#include "game/GameUI/ForceEmbattleLayer/ForceEmbattleLayer.h"
#include "game/GameUI/ForceEmbattleLayer/FormationHelpers.h"
#include "game/GameUI/ForceEmbattleLayer/SingleEmbattleLayer.h"
#include "game/GameUI/ForceListModel/ForceListModel.h"
#include "game/GameUI/HeroModel/EmbattleLayer.h"
#include "game/GameUI/HeroModel/EmbattleOperate.h"
#include "game/GameUI/HeroModel/FormationShotTest.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "game/data/Card1012Data.h"
#include "game/protocol/GameAction.h"
#include "tools/placeholder-art/PlaceholderArt.h"

using namespace engine;

namespace formation_test {
namespace {

using render_test::Pixel;

// Every pixel check reads the last picture shoot() stored in shot_, so a screen has to be shot
// again after each change before it is checked. What is expected comes from a picture's name,
// through the colour the placeholder art gives that name, and a channel may be off by as much as
// nearPixel's 12 allows.
class FormationRenderTest : public FormationShotTest {
protected:
    const char* shotFolder() const override { return "formation-shots"; }
    void expectPicture(const Point& p, const std::string& picture, const char* what) {
        const Pixel got = pixelAt(p);
        uint8_t rgb[3];
        // The same function that colours the placeholder pictures gives the expected colour, so no
        // colour is written down here; the pixel has to be opaque as well.
        placeholder_art::placeholderColour(picture, rgb);
        const Pixel want{rgb[0], rgb[1], rgb[2], 255};
        EXPECT_TRUE(render_test::nearPixel(got, want, 12))
            << what << ": " << picture << " at " << p.x << "," << p.y << " is " << render_test::describe(got);
    }
    // The colour of a picture under the editor's black shade of opacity 120.
    void expectShaded(const Point& p, const std::string& picture, const char* what) {
        uint8_t rgb[3];
        placeholder_art::placeholderColour(picture, rgb);
        // Black at opacity 120 leaves 255 - 120 = 135 parts of 255 of each channel: a channel of
        // 200 becomes 200 * 135 / 255 = 105, rounded down.
        const Pixel want{rgb[0] * 135 / 255, rgb[1] * 135 / 255, rgb[2] * 135 / 255, 255};
        EXPECT_TRUE(render_test::nearPixel(pixelAt(p), want, 12)) << what;
    }
    // The moving selection marker in any of its frames.
    void expectMarker(const Point& p, const char* what) {
        const Pixel got = pixelAt(p);
        // shoot() runs frames of its own, so which of the eight pictures is showing is not known;
        // the first that matches ends the check, and it fails only after all eight.
        for (int frame = 1; frame <= 8; ++frame) {
            uint8_t rgb[3];
            placeholder_art::placeholderColour("49100140" + std::to_string(frame), rgb);
            if (render_test::nearPixel(got, {rgb[0], rgb[1], rgb[2], 255}, 12)) return;
        }
        ADD_FAILURE() << what << ": no marker at " << p.x << "," << p.y << ", but " << render_test::describe(got);
    }
    // The centre of a skill strip's cell k on the screen.
    Point skillCell(SingleScrollLayer* strip, int k) const { return nodePoint(strip ? strip->getCurButton(k) : nullptr); }
    // A point inside a head picture, clear of its badge and its name.
    static Point inHead(const Point& centre) { return centre + Point(-15, 15); }
};

TEST_F(FormationRenderTest, TheEditorShowsItsPotsHeroesAndCards) {
    // The editor comes back already refreshed and settled, so the first shot needs no further
    // waiting.
    EmbattleOperate* e = openEditor(kEmBattleCampaign);
    ASSERT_NE(e, nullptr);
    shoot("editor");
    // Probes lie off the centre to hit one picture among several drawn on the same pot. Points
    // have y upwards, so (-11, 11) is up and to the left.
    expectPicture(potPoint(e, 3) + Point(-11, 11), "20102", "the closed pot");
    expectPicture(potPoint(e, 0) + Point(0, 20), "20101", "an open empty pot");
    expectPicture(inHead(potPoint(e, 4)), "h100002", "the hero on pot 4");
    expectPicture(inHead(potPoint(e, 7)), "h100003", "the hero on pot 7");
    expectPicture(inHead(potPoint(e, 1)), "h100001", "the lord inside the marker on his pot");
    // (27, -27) is the lower right corner of the marker and (-27, 27) the upper left; checking
    // opposite corners shows that the marker is drawn whole and centred.
    expectMarker(potPoint(e, 1) + Point(27, -27), "the whole marker over the lord's pot");
    expectShaded(inHead(cardPoint(e, 0)), "h100001", "the lord's card, shaded: he is in the formation");
    expectMarker(skillCell(e->getSkillStrip(), 0) + Point(27, -27), "the marker around the lord's active skill");
    expectMarker(skillCell(e->getSkillStrip(), 0) + Point(-27, 27), "the whole marker over the skill's cell");
    expectPicture(cardPoint(e, 3) + Point(0, 22), "20101", "an empty slot's frame");

    // After a drop the server's formation is drawn: the card's hero on pot 0.
    drag(cardPoint(e, 0), potPoint(e, 0));
    settle();
    shoot("editor-after-drop");
    expectPicture(inHead(potPoint(e, 4)), "h100002", "the hero on pot 4, where he was");
    expectPicture(potPoint(e, 1) + Point(0, 20), "20101", "pot 1, left open");
    // A hero's node is tagged with kTagHeroBase plus its pot number. The node is looked up here,
    // while the two pixel checks after it are for the marker alone.
    ASSERT_NE(e->getPotLayer()->getChildByTag(formation::kTagHeroBase + 0), nullptr) << "the lord on pot 0";
    expectMarker(potPoint(e, 0) + Point(-27, 27), "the whole marker on the lord's new pot");
    expectMarker(potPoint(e, 0) + Point(27, -27), "the whole marker on the lord's new pot");
}

// The campaign window's formation tab played as a player plays it: the tab
// tapped, heroes dragged between, off and onto pots, a skill picked; the
// server keeps each change, so the tab shows them when it is opened again.
TEST_F(FormationRenderTest, TheCampaignFormationTabIsPlayedAndTheServerKeepsIt) {
    // The cast gives null when the id opens some other kind of window, and the assertion then ends
    // the test before anything is used.
    auto* campaign = dynamic_cast<ForceListModel*>(MainCityScene::openModelByModelId(17));
    ASSERT_NE(campaign, nullptr);
    settle();
    // The pointer campaign is captured by reference, so the second call works on the window opened
    // later. An ASSERT in here leaves only the lambda; the check of the editor after each call is
    // what stops the test.
    auto openTab = [&] {
        SingleScrollLayer* tabs = campaign->getTabSingleScroll();
        Node* tab = tabs ? tabs->getCurButton(1) : nullptr;
        ASSERT_NE(tab, nullptr);
        tapAt(nodePoint(tab));
        settle();
    };
    openTab();
    // Button 1 of the tab strip and tabLayer(1) are the same tab, counted from 0.
    auto* layer = dynamic_cast<EmbattleLayer*>(campaign->tabLayer(1));
    EmbattleOperate* e = layer ? layer->getEditor() : nullptr;
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(layer->isVisible());
    shoot("campaign-formation-tab");
    expectPicture(inHead(potPoint(e, 4)), "h100002", "the hero on pot 4");
    expectPicture(inHead(potPoint(e, 7)), "h100003", "the hero on pot 7");
    expectPicture(potPoint(e, 3) + Point(-11, 11), "20102", "the closed pot");

    drag(potPoint(e, 4), potPoint(e, 0));  // between pots
    settle();
    // The point is in the middle near the top of the 480 x 320 window; letting go there takes the
    // hero out of the formation.
    drag(potPoint(e, 7), Point(240, 300));  // off the grid
    settle();
    drag(cardPoint(e, 2), potPoint(e, 8));  // a card onto a pot
    settle();
    // 100002 went from pot 4 to 0 and 100001 stayed on 1. 100003 was taken off pot 7 and came back
    // through its card on pot 8. The whole map is compared, so a hero left behind on an old pot
    // would fail too.
    EXPECT_EQ(formation_.pots(1), (std::map<int, int>{{0, 100002}, {1, 100001}, {8, 100003}}));
    // The lord is tapped and the screen settled before the strip is read, so that cell 1 belongs
    // to his skills and not to those of another hero.
    tapAt(potPoint(e, 1));
    settle();
    tapAt(skillCell(e->getSkillStrip(), 1));  // the lord's second skill
    settle();
    EXPECT_EQ(sentWith(1709, "StorageId=mn-1003-a"), 1);

    // Away and back: the tab loads again from the server.
    campaign->closeModalLayer(true, true);
    settle();
    // The window, the tab's layer and the editor are all fetched anew, since the old pointers
    // belong to the window just closed.
    campaign = dynamic_cast<ForceListModel*>(MainCityScene::openModelByModelId(17));
    ASSERT_NE(campaign, nullptr);
    settle();
    openTab();
    layer = dynamic_cast<EmbattleLayer*>(campaign->tabLayer(1));
    e = layer ? layer->getEditor() : nullptr;
    ASSERT_NE(e, nullptr);
    shoot("campaign-formation-tab-played");
    expectPicture(inHead(potPoint(e, 0)), "h100002", "moved to pot 0");
    expectPicture(inHead(potPoint(e, 8)), "h100003", "dropped from the cards on pot 8");
    // Both pots that were left are checked as well as both that were filled, so a hero shown twice
    // would be noticed.
    expectPicture(potPoint(e, 7) + Point(0, 20), "20101", "pot 7, left open");
    expectPicture(potPoint(e, 4) + Point(0, 20), "20101", "pot 4, left open");
    const CardInfo* lord = Card1012Data::instance()->getCardInfoByGenarlId(100001);
    ASSERT_NE(lord, nullptr);
    // This has to be fatal, because skills[1] is read next.
    ASSERT_EQ(lord->skills.size(), 2u);
    EXPECT_EQ(lord->skills[1].byte1, 1) << "the picked skill, kept";
    EXPECT_EQ(lord->methodId, 1003);
}

TEST_F(FormationRenderTest, ThePreBattleScreenShowsBothLineUps) {
    host_ = new TabModelLayer();
    host_->initWithBg("");
    // Sent and settled before the screen is created, so that the screen is built after the answer.
    GameAction::Instance()->Action3001(1);
    settle();
    ForceEmbattleLayer* w = ForceEmbattleLayer::create(1, 1, 101, 5);
    settle();
    ASSERT_NE(w, nullptr);
    // The enemy's grid is chosen before the shot; shoot() runs two frames itself, which draw the
    // change.
    w->setRelatedVisible(ForceEmbattleLayer::kViewEnemy);
    shoot("pre-battle");
    SingleEmbattleLayer* own = w->ownGrid();
    SingleEmbattleLayer* enemy = w->enemyGrid();
    // Does for a SingleEmbattleLayer what potPoint does for the editor: potCentre is in the pot
    // layer's own coordinates and has to be converted to the window's.
    auto at = [](SingleEmbattleLayer* g, int pot) { return g->getPotLayer()->convertToWorldSpace(g->potCentre(pot)); };
    expectPicture(inHead(at(own, 4)), "h100002", "the hero on pot 4");
    expectPicture(inHead(at(own, 1)), "h100001", "the lord inside the marker on his pot");
    expectMarker(at(own, 1) + Point(27, -27), "the whole marker over the lord's pot");
    expectPicture(at(own, 3) + Point(-11, 11), "20102", "the closed pot");
    expectPicture(at(own, 0) + Point(0, 20), "20101", "an open empty pot");
    expectPicture(inHead(at(enemy, 4)), "h100004", "the stage's enemy");
    // On the enemy's side a pot with nobody on it shows the closed picture 20102, whereas an open
    // empty pot of the player shows 20101.
    expectPicture(at(enemy, 0) + Point(-11, 11), "20102", "an enemy pot without an enemy");
    expectMarker(skillCell(w->getSkillStrip(), 0) + Point(27, -27), "the marker around the lord's active skill");

    // The same window is switched over, not built again, and the player's own grid has to stay
    // drawn beside the other view.
    w->setRelatedVisible(ForceEmbattleLayer::kViewSummon);
    shoot("pre-battle-friends");
    expectPicture(inHead(at(own, 7)), "h100003", "the hero on pot 7, still");
}

}  // namespace
}  // namespace formation_test
