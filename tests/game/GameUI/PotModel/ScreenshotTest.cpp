// The storage drawn on an offscreen GLES2 context: the items page with its
// locked row, the equipment picker, a hero popup, the gem compose dialog and
// the rename popup. The pictures stay in the build folder; a few pixels of
// each are checked against the placeholder colours.
#include <filesystem>

#include "../ContextFirstShots.h"
#include "StorageFixture.h"
#include "StorageTestSupport.h"
#include "CCKit/CCButton.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/OffscreenContext.h"
#include "engine/gl/Screenshot.h"
#include "engine/render/Renderer.h"
#include "game/GameUI/PotModel/GemPotLayer.h"
#include "game/GameUI/PotModel/PotLayer.h"
#include "game/GameUI/PotModel/PotModel.h"
#include "game/GameUI/common/HeroCardLayer.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/data/PotData.h"
#include "game/data/RmsMarketItemData.h"
#include "tools/placeholder-art/PlaceholderArt.h"

using namespace engine;

namespace storage_test {
namespace {

class ScreenshotTest : public city_test::ContextFirstShots<StorageTest> {
protected:
    // Draws the running scene and keeps it as name.png.
    gl::Screenshot shoot(const std::string& name) { return capture(name); }
    void expectPicture(const gl::Screenshot& shot, const Point& p, const std::string& picture) {
        const render_test::Pixel got = at(shot, p.x, p.y);
        EXPECT_TRUE(render_test::nearPixel(got, colourOf(picture), 40))
            << picture << " at " << p.x << "," << p.y << ": " << render_test::describe(got) << " instead of "
            << render_test::describe(colourOf(picture));
    }
    Point cellCentre(int index) {
        Node* cell = showCell(shownGrid(topStorage()), index);
        EXPECT_NE(cell, nullptr) << index;
        if (!cell) return Point();
        const Size c = cell->getContentSize();
        return cell->convertToWorldSpace(Point(c.width / 2, c.height / 2));
    }
};

TEST_F(ScreenshotTest, ItemsPageWithALockedRow) {
    PotModel::openStorage(PotModel::kTabItems);
    settle();
    advance(350);
    ASSERT_EQ(PotData::instance()->short1, 30);
    const Point locked = cellCentre(30);  // the second page's bottom row
    const Point open = cellCentre(20);
    advance(100);
    const gl::Screenshot shot = shoot("storage-items-locked-row");
    // Above the placeholders' names, inside their frames.
    expectPicture(shot, locked + Point(0, 10), "20102");
    expectPicture(shot, Point(cellCentre(35).x, locked.y) + Point(0, 10), "20102");
    expectPicture(shot, open + Point(0, 18), "20101");
    // The window's close button at the top right, drawn although the city
    // under the window loaded it first.
    expectPicture(shot, Point(464, 314), "20201");
}

TEST_F(ScreenshotTest, EquipmentPicker) {
    PotModel::enterPotModelEquip(kPotEntranceHeroEquipEmpty, 0, "", 1);
    settle();
    advance(350);
    ASSERT_NE(topStorage(), nullptr);
    const RmsMarketItemInfo* first = PotData::instance()->equips.front()->item();
    ASSERT_NE(first, nullptr);
    const Point cell = cellCentre(0);
    const gl::Screenshot shot = shoot("storage-equipment-picker");
    // The icon's quality frame lies over it.
    expectPicture(shot, cell + Point(0, 18), "2012" + std::to_string(first->quality));
    // A single title on its frame, no strip.
    expectPicture(shot, Point(240 - 30, 320 * 570.0f / 640 + 12), "20392");
}

TEST_F(ScreenshotTest, HeroPopup) {
    PotModel::openStorage(PotModel::kTabHeroes);
    settle();
    tapCell(heroIndex(100002));
    ASSERT_NE(popup(), nullptr);
    const gl::Screenshot shot = shoot("storage-hero-popup");
    // The panel (360 x 240, centred) below the text and left of the buttons.
    expectPicture(shot, Point(260, 70), "1006");
    // The card: the hero's soldier portrait over its face, above its name.
    Node* head = popup()->getCard()->getChildByTag(HeroCardLayer::kTagHead);
    ASSERT_NE(head, nullptr);
    const Size h = head->getContentSize();
    expectPicture(shot, head->convertToWorldSpace(Point(h.width / 2, h.height * 0.85f)), "s2");
}

TEST_F(ScreenshotTest, GemComposeDialog) {
    auto* window = PotModel::openStorage(PotModel::kTabGems);
    settle();
    auto* gems = dynamic_cast<GemPotLayer*>(window->getShownLayer());
    ASSERT_NE(gems, nullptr);
    tapCell(gemIndex(401));
    gems->btnCompCallBack(nullptr);
    advance(100);
    const gl::Screenshot shot = shoot("storage-gem-compose");
    // The dialog's 280 x 200 panel at the centre (below the name in its
    // corner), the slider's track on it.
    expectPicture(shot, Point(112, 230), "1006");
    expectPicture(shot, Point(170, 60 + 110 + 21 * 200.0f / 268 / 2), "1331");
    // The hint's line below the slider is text over the panel, not a box.
    int panel = 0, samples = 0;
    for (float x = 122; x < 300; x += 2, ++samples)
        if (render_test::nearPixel(at(shot, x, 60 + 92), colourOf("1006"), 40)) ++panel;
    EXPECT_GT(panel, samples / 3) << panel << " of " << samples << " samples show the panel";
}

TEST_F(ScreenshotTest, RenamePopup) {
    PotModel::openStorage(PotModel::kTabItems);
    settle();
    tapCell(itemIndex(512));
    ASSERT_NE(popup(), nullptr);
    press(popup(), PotLayer::kOpUse);
    advance(350);
    const gl::Screenshot shot = shoot("storage-rename");
    expectPicture(shot, Point(100, 250), "1007");
    // The name field's background right of its caption.
    expectPicture(shot, Point(340, 189), "8061");
}

}  // namespace
}  // namespace storage_test
