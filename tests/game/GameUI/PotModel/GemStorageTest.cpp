// The gems tab against the devserver: the compose dialog's slider range and
// hint for each kind of gem, its maximum button and request, composing all,
// and the selection across reloads.
#include "StorageFixture.h"
#include "StorageTestSupport.h"
#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtHTML.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/extension/ControlSlider.h"
#include "game/GameUI/PotModel/GemCompLayer.h"
#include "game/GameUI/PotModel/GemPotLayer.h"
#include "game/GameUI/PotModel/PotModel.h"
#include "game/data/GemPotData.h"
#include "game/data/RmsGemData.h"

using namespace engine;

namespace storage_test {
namespace {

class GemStorageTest : public StorageTest {
protected:
    GemPotLayer* openGems() {
        PotModel* window = PotModel::openStorage(PotModel::kTabGems);
        settle();
        return dynamic_cast<GemPotLayer*>(window->getShownLayer());
    }
    // The compose dialog on the scene, or null.
    static GemCompLayer* dialog() {
        GemCompLayer* found = nullptr;
        for (Node* child : each<Node>(Director::instance()->getRunningScene()->getChildren()))
            if (auto* modal = dynamic_cast<CCModalLayer*>(child))
                for (Node* inner : each<Node>(modal->getChildren()))
                    if (auto* d = dynamic_cast<GemCompLayer*>(inner)) found = d;
        return found;
    }
    void pressPanel(GemPotLayer* gems, const std::string& caption) {
        for (Node* child : each<Node>(gems->getPanel()->getChildren()))
            if (auto* b = dynamic_cast<CCButton*>(child); b && hasText(b, caption)) {
                clock_.advanceMicros(300000);
                tapMiddle(b);
                return;
            }
        ADD_FAILURE() << "no button " << caption;
    }
};

// The slider and hint for each kind of gem: enough pieces, too few, the
// end of a line, and a need of 0 (which disables composing rather than
// dividing by it).
TEST_F(GemStorageTest, SliderRangeAndHint) {
    GemPotLayer* gems = openGems();
    ASSERT_NE(gems, nullptr);
    EXPECT_EQ(gems->getGrid()->getAllCount(), 9) << "four gems still fill one page";
    const struct {
        int shopId;
        bool enabled;
        int maximum;
        const char* hint;
    } rows[] = {
        {401, true, 3, "Uses 3 x "},  // need 3, count 10
        {402, false, 0, "Not enough gems to compose."},
        {403, false, 0, "This gem is the last of its line."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shopId);
        tapCell(gemIndex(row.shopId));
        pressPanel(gems, "Synthesis");
        GemCompLayer* d = dialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->getComposeButton()->isDisabled(), !row.enabled);
        EXPECT_EQ(d->getMaxButton()->isDisabled(), !row.enabled);
        EXPECT_EQ(d->getSlider()->isEnabled(), row.enabled);
        if (row.enabled) {
            EXPECT_EQ(d->getSlider()->getMinimumValue(), 1);
            EXPECT_EQ(d->getSlider()->getMaximumValue(), row.maximum);
            EXPECT_EQ(d->getSlider()->getValue(), 1);
        }
        EXPECT_EQ(d->getHint()->getUrlString().find(row.hint), 0u) << d->getHint()->getUrlString();
        d->closeCallBack(nullptr);
        advance(200);
        EXPECT_EQ(dialog(), nullptr);
    }

    // A catalogue line with a need of 0.
    RmsGemInfo broken = *RmsGemData::instance()->getGemInfoByShopid(401);
    broken.shopId = 499;
    broken.int2 = 0;
    RmsGemData::instance()->gems.push_back(broken);
    GemInfo five;
    five.shopId = 499;
    five.count = 5;
    GemCompLayer* d = GemCompLayer::create(&five);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->canCompose());
    EXPECT_TRUE(d->getComposeButton()->isDisabled());
    d->btnAddCallBack(nullptr);
    d->btnCompCallBack(nullptr);
    settle();
    EXPECT_EQ(sent(1231), 0);
}

// The maximum button moves the slider to count / need; composing sends it
// and closes the dialog; the list comes only after the server's answer. The
// dialog keeps its own copy of the gem while the list is replaced.
TEST_F(GemStorageTest, MaximumComposeAndReload) {
    GemPotLayer* gems = openGems();
    tapCell(gemIndex(401));
    pressPanel(gems, "Synthesis");
    GemCompLayer* d = dialog();
    ASSERT_NE(d, nullptr);
    GemPotData::forceInstance();  // a reply replaced the list meanwhile
    clock_.advanceMicros(300000);
    tapMiddle(d->getMaxButton());
    EXPECT_EQ(d->getSlider()->getValue(), 3);
    EXPECT_EQ(d->getHint()->getUrlString().find("Uses 9 x "), 0u) << d->getHint()->getUrlString();
    EXPECT_NE(d->getHint()->getUrlString().find("for 3 x "), std::string::npos);
    const int lists = sent(1230);
    d->btnCompCallBack(nullptr);
    settle();
    const std::string q = lastQuery(1231);
    EXPECT_EQ(item(q, "OpType"), "1");
    EXPECT_EQ(item(q, "ShopId"), "401");
    EXPECT_EQ(item(q, "CompositeNum"), "3");
    EXPECT_EQ(sent(1230), lists + 1);
    advance(200);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(GemPotData::instance()->gems[static_cast<size_t>(gemIndex(401))].count, 1);
    EXPECT_EQ(GemPotData::instance()->gems[static_cast<size_t>(gemIndex(402))].count, 5);
    EXPECT_TRUE(toastSays("3 gems composed."));
}

// Compose all sends 2 / 0 / 0 whatever is selected; the list comes again
// and the selection stays where it was.
TEST_F(GemStorageTest, ComposeAllKeepsTheSelection) {
    GemPotLayer* gems = openGems();
    const int selected = gemIndex(411);
    tapCell(selected);
    EXPECT_EQ(gems->getGrid()->getSelectIndex(), selected);
    pressPanel(gems, "Compose all");
    settle();
    const std::string q = lastQuery(1231);
    EXPECT_EQ(item(q, "OpType"), "2");
    EXPECT_EQ(item(q, "ShopId"), "0");
    EXPECT_EQ(item(q, "CompositeNum"), "0");
    EXPECT_GE(sent(1230), 2);
    EXPECT_EQ(gems->getGrid()->getSelectIndex(), selected);
    EXPECT_TRUE(hasText(gems->getPanel(), "Compose all"));
    EXPECT_EQ(GemPotData::instance()->gems[static_cast<size_t>(gemIndex(403))].count, 2);
}

}  // namespace
}  // namespace storage_test
