// The rename popup a rename card opens: the typed name travels whole, the
// field takes at most 12 characters, back sends nothing, a success reloads
// the storage and shows in the summary, each press sends one request.
#include "StorageFixture.h"
#include "StorageTestSupport.h"
#include "CCKit/CCModalLayer.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/extension/EditBox.h"
#include "engine/textinput/IMEDispatcher.h"
#include "game/GameUI/PotModel/PotLayer.h"
#include "game/GameUI/PotModel/PotModel.h"
#include "game/GameUI/PotModel/SetNameLayer.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/data/MainCityData.h"
#include "game/protocol/GameAction.h"

using namespace engine;

namespace storage_test {
namespace {

// Each case reaches the popup the way a player does: the items page, a tap on the card's cell,
// then Use in its info popup. rename() searches the scene afresh at every call, so a null from it
// also proves that the popup has closed.
class RenameTest : public StorageTest {
protected:
    // The storage on its items, and the rename card used: the popup.
    SetNameLayer* openRename() {
        PotModel::openStorage(PotModel::kTabItems);
        settle();
        advance(350);
        // If item 512 is not in the list, itemIndex() gives -1 and showCell() null; openRename()
        // then returns null and the test stops at its ASSERT.
        Node* cell = showCell(shownGrid(topStorage()), itemIndex(512));
        if (!cell) return nullptr;
        tapMiddle(cell);
        if (!popup()) return nullptr;
        press(popup(), PotLayer::kOpUse);
        advance(200);
        return rename();
    }
    // Looks exactly two levels down: modal layers directly on the running scene, then their direct
    // children. The loops do not break off, so with several popups open the last in child order is
    // returned.
    static SetNameLayer* rename() {
        SetNameLayer* found = nullptr;
        for (Node* child : each<Node>(Director::instance()->getRunningScene()->getChildren()))
            if (auto* modal = dynamic_cast<CCModalLayer*>(child))
                for (Node* inner : each<Node>(modal->getChildren()))
                    if (auto* r = dynamic_cast<SetNameLayer*>(inner)) found = r;
        return found;
    }
    // The tap must come first: the dispatcher is shared and is given no target, so the tap has to
    // make the field the one that receives text. The length counts bytes, not characters.
    void type(SetNameLayer* popup, const std::string& text) {
        tapMiddle(popup->getNameField());
        IMEDispatcher::shared().dispatchInsertText(text.data(), static_cast<int>(text.size()));
    }
};

TEST_F(RenameTest, TheTypedNameArrivesWholeAndShowsInTheSummary) {
    SetNameLayer* popup = openRename();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(sent(4002), 0) << "the card is used only with a name";
    // These characters have a meaning in a query: & and = divide items, % starts an escape, # a
    // fragment. Sent unescaped, the name would be cut at its first character. With the space and
    // one three-byte UTF-8 character it is 6 characters in 8 bytes.
    const std::string name = "&=%# \xe5\x90\x8d";
    type(popup, name);
    EXPECT_EQ(popup->getNameField()->getText(), name);
    // Opening the storage has already asked for lists, so only the difference from this count
    // shows the reload.
    const int lists = sent(1010);
    press(popup, SetNameLayer::kTagSure);
    settle();
    const std::string q = lastQuery(4002);
    EXPECT_EQ(item(q, "ShopId"), "512");
    EXPECT_EQ(item(q, "Num"), "1");
    EXPECT_EQ(item(q, "PropsStr"), name);
    advance(200);
    EXPECT_EQ(rename(), nullptr);
    EXPECT_EQ(sent(1010), lists + 1) << "the storage list again";
    int tips = 0;
    for (const std::string& t : toastTexts()) tips += t == "You are now known as " + name + ".";
    EXPECT_EQ(tips, 1) << "the popup's tip, once";
    GameAction::Instance()->ActionRequest(1005);
    settle();
    EXPECT_EQ(MainCityData::instance()->nickname, name);
}

TEST_F(RenameTest, TheFieldTakesTwelveCharacters) {
    SetNameLayer* popup = openRename();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getNameField()->getMaxLength(), 12);
    EXPECT_EQ(popup->getNameField()->getInputFlag(), kEditBoxInputFlagSensitive);
    // Fifteen letters arrive in one insert; the first twelve stay, so the excess is cut and the
    // insert is not refused as a whole.
    type(popup, "abcdefghijklmno");
    EXPECT_EQ(popup->getNameField()->getText(), "abcdefghijkl");
}

TEST_F(RenameTest, BackSendsNothing) {
    SetNameLayer* popup = openRename();
    ASSERT_NE(popup, nullptr);
    type(popup, "Someone");
    const int lists = sent(1010);
    press(popup, SetNameLayer::kTagBack);
    advance(200);
    EXPECT_EQ(rename(), nullptr);
    EXPECT_EQ(sent(4002), 0);
    EXPECT_EQ(sent(1010), lists);
}

// An empty name still goes (the server refuses it); the popup stays, and a
// second press sends a second request.
TEST_F(RenameTest, EachPressSendsOneRequest) {
    SetNameLayer* popup = openRename();
    ASSERT_NE(popup, nullptr);
    for (int n = 1; n <= 2; ++n) {
        press(popup, SetNameLayer::kTagSure);
        settle();
        EXPECT_EQ(sent(4002), n);
        // Looks at the raw query because item() returns "" both for an empty value and for an
        // absent key; only this shows that the key was sent.
        EXPECT_NE(lastQuery(4002).find("&PropsStr=&"), std::string::npos) << lastQuery(4002);
        EXPECT_TRUE(toastSays("A name has 1 to 12 characters."));
        // Without this the second round could pass on the first round's message.
        dropToast();
        EXPECT_EQ(rename(), popup);
    }
}

}  // namespace
}  // namespace storage_test
