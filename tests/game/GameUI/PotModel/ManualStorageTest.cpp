// The manuals tab of the full window: levelling is offered only for a
// manual that may level up, the levelling window opens over the storage,
// and coming back asks for the list again.
#include "StorageFixture.h"
#include "StorageTestSupport.h"
#include "game/GameUI/MethodUpLayer/MethodUpLayer.h"
#include "game/GameUI/PotModel/MethodPotLayer.h"
#include "game/GameUI/PotModel/PotModel.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/protocol/GameAction.h"
#include "support/WireWriter.h"

using namespace engine;

namespace storage_test {
namespace {

class ManualStorageTest : public StorageTest {
protected:
    MethodPotLayer* openManuals() {
        PotModel* window = PotModel::openStorage(PotModel::kTabManuals);
        settle();
        return dynamic_cast<MethodPotLayer*>(window->getShownLayer());
    }
};

TEST_F(ManualStorageTest, LevellingOnlyForAManualThatMayLevelUp) {
    openManuals();
    choose(manualIndex("M2"));
    EXPECT_TRUE(buttonCaptions(popup()).empty());
    EXPECT_TRUE(hasText(popup(), "Charge Manual\nLevel 2\nCharge II\nLevel 2\nTeaches the charge."));
    popup()->closeSecModelLayer();
    choose(manualIndex("M1"));
    EXPECT_EQ(buttonCaptions(popup()), std::vector<std::string>{"Level up"});
}

// The levelling window opens over the storage with the manual's storage
// id; its back button closes only it; its return asks for the list again.
TEST_F(ManualStorageTest, TheLevellingWindowOpensAndComesBack) {
    MethodPotLayer* manuals = openManuals();
    PotModel* storage = topStorage();
    choose(manualIndex("M1"));
    const std::vector<int> tags = buttonTags(popup());
    ASSERT_EQ(tags.size(), 1u);
    press(popup(), tags[0]);
    advance(200);
    EXPECT_EQ(popup(), nullptr);
    MethodUpLayer* levelling = nullptr;
    if (TabModelLayer* top = topWindow())
        for (Node* child : each<Node>(top->getChildren()))
            if (auto* l = dynamic_cast<MethodUpLayer*>(child)) levelling = l;
    ASSERT_NE(levelling, nullptr);
    EXPECT_EQ(levelling->getStorageId(), "M1");
    EXPECT_EQ(levelling->getWindowToClose(), storage);
    EXPECT_EQ(levelling->getTarget(), manuals);
    EXPECT_EQ(TabModelLayer::openCount(), 2);

    levelling->backCallBack(nullptr);
    advance(200);
    EXPECT_EQ(topWindow(), storage);
    EXPECT_EQ(TabModelLayer::openCount(), 1);

    // What the levelling window calls when it is left after levelling.
    const int lists = sent(1700);
    manuals->btnBackReturn(nullptr);
    settle();
    EXPECT_EQ(sent(1700), lists + 1);
    EXPECT_EQ(item(lastQuery(1700), "CardBitID"), "") << "the list request of the levelling window";

    // The levelling window's close button closes the storage with it.
    choose(manualIndex("M1"));
    press(popup(), buttonTags(popup()).at(0));
    advance(200);
    ASSERT_NE(topWindow(), storage);
    topWindow()->closeCallBack(nullptr);
    advance(200);
    EXPECT_EQ(TabModelLayer::openCount(), 0);
}

TEST_F(ManualStorageTest, AnEmptyListSaysSoOnce) {
    wire::WireWriter none;
    none.i16(0);
    script(1700, none.bytes());
    MethodPotLayer* manuals = openManuals();
    ASSERT_NE(manuals, nullptr);
    for (int i = 0; i < 2; ++i) {
        GameAction::Instance()->Action1700(0);
        settle();
    }
    int labels = 0;
    for (const std::string& t : texts(manuals)) labels += t == "You have no manuals yet.";
    EXPECT_EQ(labels, 1);
}

}  // namespace
}  // namespace storage_test
