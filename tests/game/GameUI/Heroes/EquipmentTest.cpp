// The equipment window against the devserver: the level cap, strengthening
// and its gold, the gold on the strengthening tab only, gems, the hand-over
// from the hero list and the guided close.
#include "HeroesFixture.h"
#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/EquipModel/EquipModel.h"
#include "game/GameUI/EquipModel/EquipUpLayer.h"
#include "game/GameUI/HeroModel/EquipLayer.h"
#include "game/GameUI/HeroModel/HeroListLayer.h"
#include "game/GameUI/HeroModel/HeroModel.h"
#include "game/GameUI/MethodModel/MethodModel.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/data/Card1012Data.h"
#include "support/WireWriter.h"
#include "tools/devserver/HeroesState.h"

using namespace engine;

namespace heroes_test {
namespace {

// Places on the slot card, counted from 0. They index buttons and are not the type numbers the
// card reports.
constexpr int kWeapon = 0;
constexpr int kArmourAtCap = 1;
constexpr int kBelt = 3;

// Helpers for looking at both sides: the buttons and tips the client shows, and the piece levels
// the devserver has stored.
class EquipmentTest : public HeroesTest {
protected:
    // Looks through the panel's direct children only and returns null when no button bears the
    // caption, so check the result before tapping.
    CCButton* panelButton(EquipUpLayer* up, const std::string& caption) {
        for (Node* child : each<Node>(up->getPanel()->getChildren()))
            if (auto* b = dynamic_cast<CCButton*>(child); b && hasText(b, caption)) return b;
        return nullptr;
    }
    // Reads the server's record and not the client's cards, so a changed level means the server
    // really saved it. Gives 0 for a piece stored without a level and -1 when no card wears the
    // piece.
    int pieceLevel(const std::string& id) {
        for (const auto& c : record()["cards"])
            for (const auto& e : c.value("equips", nlohmann::json::array()))
                if (e.value("storageId", "") == id) return e.value("level", 0);
        return -1;
    }
    // The rising tip of the last strengthening, or null.
    static Sprite* tip(EquipUpLayer* up) {
        // Overwritten on each match, so with several tips the last child wins. Tips are recognised
        // only by being sprites at z-order 21.
        Sprite* found = nullptr;
        for (Node* child : each<Node>(up->getChildren()))
            if (auto* s = dynamic_cast<Sprite*>(child); s && child->getZOrder() == 21) found = s;
        return found;
    }
};

TEST_F(EquipmentTest, StrengtheningUpToTheCapWithTheServersGold) {
    EquipUpLayer* up = openEquipment(7);
    ASSERT_NE(up, nullptr);
    EquipModel* window = equipWindow();
    ASSERT_TRUE(window->getGoldHolder()->isVisible());
    const int gold = record()["summary"]["coins"];
    ASSERT_NE(window->getGoldLabel(), nullptr);
    EXPECT_EQ(window->getGoldLabel()->getString(), getValueMaxUnit(gold, 2));

    tapSlot(up->getEquipLayer(), kArmourAtCap);
    ASSERT_NE(panelButton(up, "Strengthen"), nullptr);
    EXPECT_EQ(panelButton(up, "Strengthen")->getState(), CCButton::kStateDisabled) << "level 17 at the cap";

    tapSlot(up->getEquipLayer(), kWeapon);
    // Kept for the sum at the end: the three passes add 1 + 1 + 3 = 5 levels.
    const int level = pieceLevel("W1");
    // n = 1 twice, then n = 3 on the third.
    for (const int n : {1, 1, 3}) {
        SCOPED_TRACE(n);
        const int before = record()["summary"]["coins"];
        const int cards = count(1012);
        // Read before the tap because the price depends on the level the piece has then. Starting
        // from level L, the passes cost the prices of L, L+1 and L+2, so the jump of three levels
        // is paid as one step.
        const int at = pieceLevel("W1");
        // Looked up anew in each pass, so the test does not rely on the button outliving the
        // reload that follows a strengthening.
        CCButton* strengthen = panelButton(up, "Strengthen");
        ASSERT_NE(strengthen, nullptr);
        clock_.advanceMicros(300000);
        tapMiddle(strengthen);
        settle();
        EXPECT_EQ(item(lastQuery(1013), "StorageId"), "W1");
        EXPECT_EQ(pieceLevel("W1"), at + n);
        EXPECT_EQ(record()["summary"]["coins"], before - devserver::HeroesState::upgradeGold(at));
        // One strengthening asks for the card list exactly once more, and the gold label checked
        // below must agree with the server afterwards.
        EXPECT_EQ(count(1012), cards + 1);
        Sprite* shown = tip(up);
        ASSERT_NE(shown, nullptr);
        // The plain text belongs to a gain of one level; a larger gain shows a different tip at
        // one and a half times the size.
        EXPECT_EQ(hasText(shown, "Strengthened!"), n == 1);
        EXPECT_EQ(shown->getScale(), n == 1 ? 1.0f : 1.5f);
        EXPECT_EQ(window->getGoldLabel()->getString(), getValueMaxUnit(record()["summary"]["coins"], 2));
        advance(2000);  // the tip has risen and gone
        // The tip must be gone before the next pass, or tip() could return the old one there.
        EXPECT_EQ(tip(up), nullptr);
    }
    EXPECT_EQ(pieceLevel("W1"), level + 5);
    // Short of gold: a floating tip, nothing changes.
    record()["summary"]["coins"] = 10;
    // Only the server's record was lowered to 10 coins, and the level is read again here because
    // the loop has raised it.
    const int at = pieceLevel("W1");
    clock_.advanceMicros(300000);
    tapMiddle(panelButton(up, "Strengthen"));
    settle();
    EXPECT_EQ(pieceLevel("W1"), at);
}

TEST_F(EquipmentTest, TheGoldShowsOnTheStrengtheningTabOnly) {
    // Called with 32 the window opens on the gem tab, where the mounted flag is set and the gold
    // holder exists but is hidden. Called with 7, as in the other tests, it opens on
    // strengthening.
    EquipUpLayer* up = openEquipment(32);
    ASSERT_NE(up, nullptr);
    EquipModel* window = equipWindow();
    EXPECT_TRUE(up->getIsMounted());
    ASSERT_NE(window->getGoldHolder(), nullptr);
    EXPECT_FALSE(window->getGoldHolder()->isVisible());
    window->setTabIndex(0, Point(), 0, false);
    settle();
    // One EquipUpLayer serves both tabs; switching flips its flag and does not need a new layer.
    EXPECT_FALSE(up->getIsMounted());
    EXPECT_TRUE(window->getGoldHolder()->isVisible());
    EXPECT_EQ(window->getGoldLabel()->getString(), getValueMaxUnit(Card1012Data::instance()->gold(), 2));
}

TEST_F(EquipmentTest, GemsOfAPiece) {
    EquipUpLayer* up = openEquipment(7);
    ASSERT_NE(up, nullptr);
    tapSlot(up->getEquipLayer(), kBelt);
    // The gem tab asks for the selected piece's gems at once.
    const int asked = count(1232);
    equipWindow()->setTabIndex(1, Point(), 0, false);
    settle();
    EXPECT_EQ(count(1232), asked + 1);
    EXPECT_EQ(item(lastQuery(1232), "StorageId"), "W7");
    // Entry 0 is the mounted gem and the stored ones follow from 1. The caption of the button
    // follows the selected entry: "Strip" for 0, "Mount" for the others.
    GridScrollLayer* grid = up->getGemGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getAllCount(), 5) << "the mounted topaz and four stored gems";
    EXPECT_TRUE(hasText(up->getMountButton(), "Strip"));
    // Mounting on a piece that has a gem is refused.
    grid->setSelectIndex(1);
    // The test delivers the grid's click itself after setting the index, and the caption is
    // checked only after that.
    up->gridScrollClick(grid);
    EXPECT_TRUE(hasText(up->getMountButton(), "Mount"));
    dropToast();
    clock_.advanceMicros(300000);
    tapMiddle(up->getMountButton());
    settle();
    EXPECT_TRUE(toastSays("Strip the mounted gem first."));
    // The mount request did go out, with operation 2, so the refusal is tested with a request on
    // record.
    EXPECT_EQ(item(lastQuery(1233), "OpType"), "2");
    // Stripping: the toast, the gem list again, the gem back in storage.
    grid->setSelectIndex(0);
    up->gridScrollClick(grid);
    dropToast();  // a tap on a toast takes it away
    // Counted after the refused mount, so the increase by one below belongs to the stripping
    // alone.
    const int lists = count(1232);
    clock_.advanceMicros(300000);
    tapMiddle(up->getMountButton());
    settle();
    EXPECT_TRUE(toastSays("The gem is stripped.")) << lastQuery(1233) << testing::PrintToString(toastTexts());
    EXPECT_EQ(count(1232), lists + 1);
    // Fetched again instead of using the old pointer, since the new gem list may have replaced the
    // grid.
    ASSERT_NE(up->getGemGrid(), nullptr);
    // Five entries less the mounted one leaves four: the stripped gem adds no entry of its own.
    EXPECT_EQ(up->getGemGrid()->getAllCount(), 4);
    EXPECT_EQ(up->getEquipLayer()->getCardInfo()->equips[3].gemId(), 0);
    // A piece with no gems at all shows only the note.
    script(1232, wire::WireWriter().wstr("W7").i16(0).bytes());
    // The belt is already selected, yet selecting it again asks for its gems anew and so brings in
    // the scripted reply with a count of zero.
    up->getEquipLayer()->setSelectedIndex(kBelt);
    settle();
    EXPECT_EQ(up->getGemGrid(), nullptr);
    // Compares all texts of the panel, so a leftover caption from the earlier gem list would fail
    // here.
    EXPECT_EQ(texts(up->getPanel()), (std::vector<std::string>{"No gems to mount."}));
}

TEST_F(EquipmentTest, TheHeroListHandsAPieceOver) {
    HeroListLayer* list = openHeroes();
    ASSERT_NE(list, nullptr);
    tapSlot(list->getEquipLayer(), kBelt);
    ASSERT_NE(popup(), nullptr);
    pressCaption(popup(), "Strengthen");
    advance(200);
    EquipModel* window = equipWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(heroWindow(), nullptr);
    // Walks the whole window stack, so a hero window left underneath another one is found too.
    for (const auto* w : TabModelLayer::windowStack()) EXPECT_EQ(dynamic_cast<HeroModel*>(w->getChildByTag(TabModelLayer::kTagWindow)), nullptr);
    EquipUpLayer* up = window->getEquipUpLayer();
    ASSERT_NE(up, nullptr);
    // The hand-over has to carry three things: the slot, the piece and the hero wearing it. Each
    // is checked separately.
    EXPECT_EQ(up->getEquipLayer()->getSelectedIndex(), kBelt);
    EXPECT_EQ(up->getStorageId(), "W7");
    ASSERT_NE(up->getEquipLayer()->getCardInfo(), nullptr);
    EXPECT_EQ(up->getEquipLayer()->getCardInfo()->generalId, 100001);
    window->closeModalLayer(true, true);
    advance(200);

    // The manual window's first tab is not one that takes a hero: the
    // hand-over is skipped, the hero window still closes.
    list = openHeroes();
    ASSERT_NE(list, nullptr);
    // Index 6 lies past the four equipment places, so it is a manual: 6 - 4 = 2, the third one.
    tapSlot(list->getEquipLayer(), 6);
    ASSERT_NE(popup(), nullptr);
    pressCaption(popup(), "Level up");
    advance(200);
    EXPECT_NE(dynamic_cast<MethodModel*>(topWindow()), nullptr);
    EXPECT_EQ(heroWindow(), nullptr);
}

// While a guide step is pending, the first close is used up by the step and the window stays. Only
// a close without a guide takes the window away.
TEST_F(EquipmentTest, TheGuidedCloseOnlyRemovesTheStep) {
    openEquipment(7);
    EquipModel* window = equipWindow();
    ASSERT_NE(window, nullptr);
    NewbieGuideLayer* guide = NewbieGuideLayer::instance();
    guide->setNoveiceGuideId(130);
    guide->setSmallStep(2);
    window->closeCallBack(nullptr);
    advance(200);
    // Compares the pointer, so a window closed and opened again would not pass.
    EXPECT_EQ(equipWindow(), window);
    // Frees the guide singleton, which lets the next close go through and keeps the step set here
    // out of later tests.
    NewbieGuideLayer::freeInstance();
    window->closeCallBack(nullptr);
    advance(200);
    EXPECT_EQ(equipWindow(), nullptr);
}

}  // namespace
}  // namespace heroes_test
