// The hero window's first tab against the devserver: the strip, the taps on
// slots and cards, the item popup's buttons and the changes they send.
#include "HeroesFixture.h"
#include "../TextBoxes.h"
#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCScrollButton.h"
#include "engine/core/Director.h"
#include "engine/render/NineSliceSprite.h"
#include "game/GameUI/HeroModel/EquipLayer.h"
#include "game/GameUI/HeroModel/HeroListLayer.h"
#include "game/GameUI/HeroModel/HeroModel.h"
#include "game/GameUI/PotModel/PotModel.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/data/Card1012Data.h"
#include "support/WireWriter.h"

using namespace engine;

namespace heroes_test {
namespace {

constexpr int kLordCard = 0;  // list index of the lord's card
constexpr int kSecondHero = 1;
constexpr int kEmptyCard = 3;

class HeroListTest : public HeroesTest {
protected:
    void SetUp() override {
        HeroesTest::SetUp();
        if (HasFatalFailure()) return;
        list_ = openHeroes();
        ASSERT_NE(list_, nullptr);
    }
    void select(int index) {
        Node* cell = list_->getStrip()->getCurButton(index);
        ASSERT_NE(cell, nullptr);
        clock_.advanceMicros(300000);
        tapMiddle(cell);
        settle();
    }
    // Opens the popup of a slot of the selected hero; its captions.
    std::vector<std::string> popupOf(int slot) {
        tapSlot(list_->getEquipLayer(), slot);
        ItemInfoLayer* p = popup();
        if (!p) return {"no popup"};
        return buttonCaptions(p);
    }
    HeroListLayer* list_ = nullptr;
};

TEST_F(HeroListTest, TheWindowAsksForTheListAndShowsTheStrip) {
    HeroModel* window = heroWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getCurTab(), 0);
    EXPECT_NE(window->getChildByTag(HeroModel::kTagPanel), nullptr);
    EXPECT_NE(lastQuery(1045).find("DefUserId=0"), std::string::npos);
    const size_t cards = Card1012Data::instance()->cards.size();
    // Card slot 6 is defined with a last text: two extra cells.
    EXPECT_EQ(list_->cellCount(), static_cast<int>(cards) + 2);
    EXPECT_EQ(list_->shownNames(), (std::vector<std::string>{"Aren Vale", "Bryn Hollow", "Cael Stone"}));
    EXPECT_TRUE(hasText(list_->getInfoPanel(), "A hero of the age.") || !texts(list_->getInfoPanel()).empty());
    // Showing the tab again asks again.
    const int before = count(1045);
    window->setTabIndex(0, Point(), 0, false);
    settle();
    EXPECT_EQ(count(1045), before + 1);
}

TEST_F(HeroListTest, KarmaNamesStayInsideTheirFrames) {
    Node* box = list_->getKarmaBox();
    ASSERT_NE(box, nullptr);
    std::vector<Rect> frames;
    for (Node* n : each<Node>(box->getChildren()))
        if (dynamic_cast<NineSliceSprite*>(n)) frames.push_back(text_boxes::worldBox(n));
    ASSERT_EQ(frames.size(), 6u);
    const std::vector<text_boxes::TextBox> names = text_boxes::texts(box);
    ASSERT_FALSE(names.empty());
    for (const text_boxes::TextBox& name : names) {
        const Point middle(name.box.origin.x + name.box.size.width / 2, name.box.origin.y + name.box.size.height / 2);
        const auto frame = std::find_if(frames.begin(), frames.end(), [&](const Rect& f) { return f.containsPoint(middle); });
        ASSERT_NE(frame, frames.end()) << name.text;
        Rect across = *frame;  // the frame's width; the name may be taller than its line
        across.origin.y = name.box.origin.y;
        across.size.height = name.box.size.height;
        EXPECT_TRUE(text_boxes::inside(name.box, across)) << name.text;
    }
}

// One extra cell without a defined next slot; extra cells take no touch.
TEST_F(HeroListTest, ExtraCellsFollowTheSlotTableAndAreInert) {
    for (const int16_t next : {int16_t{6}, int16_t{99}}) {
        SCOPED_TRACE(next);
        devserver::Request ask;
        ask.id = 1045;
        ask.items = {{"DefUserId", "0"}};
        const std::string real = server_.handler(1045)(ask).body;
        std::string body = real.substr(4);
        body[0] = static_cast<char>(next & 0xff);
        body[1] = static_cast<char>(next >> 8);
        script(1045, body);
        list_->sendAction1045();
        settle();
        const int cards = static_cast<int>(Card1012Data::instance()->cards.size());
        EXPECT_EQ(list_->cellCount(), cards + (next == 6 ? 2 : 1));
        auto* extra = dynamic_cast<CCScrollButton*>(list_->getStrip()->getCurButton(cards));
        ASSERT_NE(extra, nullptr);
        EXPECT_FALSE(extra->getIsCanClick());
        const size_t before = requests().size();
        select(cards);
        EXPECT_EQ(requests().size(), before);
        EXPECT_EQ(topStorage(), nullptr);
        unscript();
    }
}

// What a tap opens in the player's own list.
TEST_F(HeroListTest, TapsOpenPickersAndPopups) {
    // The lord on the slot card: no picker.
    tapMiddle(list_->getEquipLayer()->getChildByTag(EquipLayer::kTagHeroCard));
    settle();
    EXPECT_EQ(topStorage(), nullptr);
    // Worn pieces and manuals: the popup's buttons.
    const struct {
        int slot;
        std::vector<std::string> captions;
    } rows[] = {
        {0, {"Unload", "Replace", "Strengthen"}},
        {3, {"Unload", "Replace", "Strengthen"}},
        {4, {}},                               // talent, neither battle nor upgrade
        {5, {"Unload", "Replace", "To battle"}},  // may be the battle manual
        {6, {"Unload", "Replace", "Level up", "To battle"}},
        {7, {"Unload", "Replace"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.slot);
        EXPECT_EQ(popupOf(row.slot), row.captions);
        if (ItemInfoLayer* p = popup()) p->closeSecModelLayer();
        advance(200);
    }
    // Another hero: the hero card opens the hero picker, an empty slot the equipment picker.
    select(kSecondHero);
    tapMiddle(list_->getEquipLayer()->getChildByTag(EquipLayer::kTagHeroCard));
    settle();
    ASSERT_NE(topStorage(), nullptr);
    topStorage()->closeModalLayer(true, true);
    advance(200);
    tapSlot(list_->getEquipLayer(), 0);
    ASSERT_NE(topStorage(), nullptr);
    topStorage()->closeModalLayer(true, true);
    advance(200);
    // An empty card slot: the hero picker; the selection stays on the hero.
    select(kEmptyCard);
    ASSERT_NE(topStorage(), nullptr);
    EXPECT_EQ(list_->getSelectedCard(), kSecondHero);
}

// Each change: its request, the toast both ways, the list again on success
// with the same hero selected.
TEST_F(HeroListTest, ChangesAreSentAndTheListFollows) {
    const struct {
        int slot;
        const char* caption;
        int id;
        std::vector<std::pair<std::string, std::string>> query;
        const char* toast;
        bool again;
    } rows[] = {
        {0, "Unload", 1046,
         {{"OpType", "4"}, {"CardBitId", "0"}, {"OldStorageId", "W1"}, {"NewStorageId", ""}, {"ItemType", "0"}},
         "Unloaded.", true},
        {5, "To battle", 1709, {{"StorageId", "M12"}}, "The battle manual is chosen.", true},
        {7, "Unload", 1701, {{"CardBitID", "1"}, {"Index", "0"}, {"StorageId", "M14"}}, "The manual is taken off.", true},
        {7, "Unload", 1701, {}, "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caption + std::to_string(row.slot));
        dropToast();
        const int before = count(1045);
        popupOf(row.slot);
        if (!row.again) {
            // The manual is gone: an empty slot opens the manual picker instead.
            EXPECT_NE(topStorage(), nullptr);
            topStorage()->closeModalLayer(true, true);
            advance(200);
            continue;
        }
        ASSERT_NE(popup(), nullptr);
        pressCaption(popup(), row.caption);
        for (const auto& [key, value] : row.query) EXPECT_EQ(item(lastQuery(row.id), key), value) << key;
        EXPECT_TRUE(toastSays(row.toast)) << testing::PrintToString(toastTexts());
        EXPECT_EQ(count(1045), before + 1);
        EXPECT_EQ(list_->getSelectedCard(), kLordCard);
        advance(200);
    }
    // A refusal: the message, no new list.
    script(1046, wire::WireWriter().u8(1).wstr("The smith is away.").bytes());
    const int before = count(1045);
    dropToast();
    popupOf(3);
    pressCaption(popup(), "Unload");
    EXPECT_TRUE(toastSays("The smith is away."));
    EXPECT_EQ(count(1045), before);
}

}  // namespace
}  // namespace heroes_test
