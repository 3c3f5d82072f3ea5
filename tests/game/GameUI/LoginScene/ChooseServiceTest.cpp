// The server-choice panel: the list asked for at every opening, the last
// server first with its state, two servers a row, and OK and back.
#include <gtest/gtest.h>

#include "CCKit/CCButton.h"
#include "CCKit/CCListView.h"
#include "LoginFixture.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "game/GameUI/LoginScene/AccountHistory.h"
#include "game/GameUI/LoginScene/ChooseServiceLayer.h"
#include "game/GameUI/LoginScene/LoginLayer.h"
#include "game/GameUI/LoginScene/LoginScene.h"
#include "game/data/AccountData.h"
#include "game/data/LoginData.h"
#include "game/data/ServiceData.h"
#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"

using namespace engine;

namespace login_test {
namespace {

// Drives the panel with real touches and the devserver's answers. The helpers look nodes up afresh
// at every call, because OK and back take the panel away and a pointer from an earlier opening
// would then dangle.
class ChooseServiceTest : public LoginTest {
protected:
    // The login scene with the server list shown.
    ChooseServiceLayer* open() {
        // Only the first call starts the scene. Later calls in the same test reopen the panel on
        // it, so LoginData and the requests already recorded carry over.
        if (!loginScene()) {
            startScene();
            storeLoginDone();
            EXPECT_TRUE(settle());
        }
        // Counted before the panel opens, so that the wait below is for a new request: with one
        // already recorded it waits for two. Without this, a second opening would be satisfied by
        // the first one's request. settle() then holds until the reply has been handled and the
        // rows can be read.
        const size_t asked = requests(21005).size();
        loginScene()->changeLayer(2);
        EXPECT_TRUE(runUntilRequest(21005, asked + 1));
        EXPECT_TRUE(settle());
        return chooseLayer();
    }
    // Servers fill the rows left to right, so row r holds servers 2r and 2r + 1: row 1, right, is
    // server 3. Gives null when the panel, its list or the cell does not exist.
    CCButton* rowButton(int row, bool right) {
        CCListView* list = chooseLayer() ? chooseLayer()->getServerList() : nullptr;
        CCListViewCell* cell = list ? list->cellAtIndex(static_cast<unsigned>(row)) : nullptr;
        return cell ? dynamic_cast<CCButton*>(cell->getChildByTag(right ? ChooseServiceLayer::kTagRightButton
                                                                         : ChooseServiceLayer::kTagLeftButton))
                    : nullptr;
    }
    // OK and back are both plain CCButton children of the panel. OK is the one with a caption
    // child, back the one without. Both finders need the panel to be open.
    CCButton* captioned() {
        for (Node* child : each<Node>(chooseLayer()->getChildren()))
            if (auto* b = dynamic_cast<CCButton*>(child); b && b->getChildByTag(CCButton::kTagCaption)) return b;
        return nullptr;
    }
    CCButton* back() {
        for (Node* child : each<Node>(chooseLayer()->getChildren()))
            if (auto* b = dynamic_cast<CCButton*>(child); b && !b->getChildByTag(CCButton::kTagCaption)) return b;
        return nullptr;
    }
    // Leaves a history of exactly one record, whatever was written before. The panel takes its
    // last server from that record's serverName.
    static void history(const std::string& lastServer) {
        AccountInfo a;
        a.accountName = "10001";
        a.serverName = lastServer;
        a.netType = 0;
        AccountHistory::write({a});
    }
    // A scripted 21005 reply: the count in 16 bits, then for each server its name, login address
    // and state byte 3. list(3) names S0, S1 and S2; list(0) is the count alone.
    static std::string list(int count) {
        wire::WireWriter w;
        w.i16(static_cast<int16_t>(count));
        for (int i = 0; i < count; ++i)
            w.wstr("S" + std::to_string(i)).wstr(base() + "/login?").i8(3).recordEnd();
        return wire::replyBody(21005, w.bytes());
    }
};

TEST_F(ChooseServiceTest, EveryOpeningReadsTheHistoryAndAsksForTheList) {
    history("Stonewatch");
    startScene();
    storeLoginDone();
    // A few frames for a request to show up if one were sent. The single request counted after
    // open() is then the panel's own.
    advance(100);
    EXPECT_TRUE(requests(21005).empty());  // the history chose the server
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(requests(21005).size(), 1u);
    // rfind from position 0 can match only at the start, so this is a prefix test: the list is
    // asked of the main address, not of a server's own "/login?".
    EXPECT_EQ(requests(21005)[0].rfind("/main?", 0), 0u);
    EXPECT_EQ(chooseLayer()->getLastServerLabel()->getString(), "Stonewatch");
    tapNode(back());
    EXPECT_EQ(chooseLayer(), nullptr);

    // The file changed meanwhile: the next opening reads it again.
    history("Greywater");
    // With the accounts in memory emptied, the one record found after the opening can only have
    // come from the file.
    AccountData::instance()->accounts.clear();
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(requests(21005).size(), 2u);
    ASSERT_EQ(AccountData::instance()->accounts.size(), 1u);
    EXPECT_EQ(chooseLayer()->getLastServerLabel()->getString(), "Greywater");
}

TEST_F(ChooseServiceTest, TheLastServerComesFirstWithItsState) {
    // The first two servers have a state to show, an icon and a text. The third has neither, so
    // both getters have to give null.
    const struct {
        const char* server;
        bool icon;
        const char* text;
    } cases[] = {{"Redcliff", true, "Busy"}, {"Greywater", true, "Maintenance"}, {"Far Reach", false, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        // The scene starts in the first pass only. The later passes rewrite the file and rely on
        // the panel reading it at each opening.
        history(c.server);
        ChooseServiceLayer* panel = open();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(ServiceData::instance()->servers.front().name, c.server);
        EXPECT_EQ(ServiceData::instance()->servers.size(), 6u);
        EXPECT_TRUE(panel->getLastServerLabel()->isVisible());
        EXPECT_EQ(panel->getLastServerLabel()->getString(), c.server);
        EXPECT_EQ(panel->getLastServerStateIcon() != nullptr, c.icon);
        if (c.text) {
            ASSERT_NE(panel->getLastServerStateLabel(), nullptr);
            EXPECT_EQ(panel->getLastServerStateLabel()->getString(), c.text);
            EXPECT_EQ(panel->getLastServerStateIcon()->getPosition(), panel->getLastServerStateLabel()->getPosition());
        } else {
            EXPECT_EQ(panel->getLastServerStateLabel(), nullptr);
        }
        // First in the list too.
        auto* name = dynamic_cast<LabelTTF*>(rowButton(0, false)->getChildByTag(ChooseServiceLayer::kTagLeftName));
        EXPECT_EQ(name->getString(), c.server);
        EXPECT_EQ(rowButton(0, false)->getChildByTag(ChooseServiceLayer::kTagLeftIcon) != nullptr, c.icon);
        tapNode(back());
    }
}

TEST_F(ChooseServiceTest, AnOddCountHidesTheLastRightHalf) {
    // Without a history the scene's start asks for the list as well, so the scripted reply serves
    // that request and then the panel's. Three servers make two rows, S0 with S1 and S2 alone; the
    // second row's right button still exists and is only hidden.
    server().script(21005, {200, list(3)});
    ChooseServiceLayer* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->numberOfCellsInTableView(panel->getServerList()), 2u);
    ASSERT_TRUE(rowButton(0, true) && rowButton(1, true));
    EXPECT_TRUE(rowButton(0, true)->isVisible());
    EXPECT_FALSE(rowButton(1, true)->isVisible());
    EXPECT_TRUE(rowButton(1, false)->isVisible());
    // A button's tag value is its side's base plus the server's index, not the row's: row 1, left,
    // is server 2, and row 0, right, is server 1.
    EXPECT_EQ(rowButton(1, false)->getButtonTagVal(), ChooseServiceLayer::kTagLeftButton + 2);
    EXPECT_EQ(rowButton(0, true)->getButtonTagVal(), ChooseServiceLayer::kTagRightButton + 1);
}

TEST_F(ChooseServiceTest, OkOnAnEmptyListStays) {
    // With no servers there is nothing to copy, so the tap on OK must leave the panel open.
    server().script(21005, {200, list(0)});
    ASSERT_NE(open(), nullptr);
    tapNode(captioned());
    EXPECT_NE(chooseLayer(), nullptr);
}

TEST_F(ChooseServiceTest, OkCopiesTheChosenServerAndBackDoesNot) {
    ChooseServiceLayer* panel = open();
    ASSERT_NE(panel, nullptr);
    // The first row's left half starts selected.
    EXPECT_EQ(rowButton(0, false)->getState(), CCButton::kStatePressed);
    EXPECT_EQ(panel->getSelectedServer(), 0);

    // Back after choosing another server leaves LoginData as it was.
    tapNode(rowButton(1, true));  // server 3, "Redcliff"
    EXPECT_EQ(panel->getSelectedServer(), 3);
    // Exactly one half is pressed at a time: choosing server 3 has to release server 0's button as
    // well as press its own.
    EXPECT_EQ(rowButton(1, true)->getState(), CCButton::kStatePressed);
    EXPECT_EQ(rowButton(0, false)->getState(), CCButton::kStateNormal);
    tapNode(back());
    // The name taken from the list's first server when the scene started without a history. A
    // choice reaches LoginData through OK alone.
    EXPECT_EQ(LoginData::instance()->serverName, "Amber Vale");
    EXPECT_TRUE(loginLayer()->isVisible());

    panel = open();
    tapNode(rowButton(0, true));  // server 1, "Stonewatch"
    tapNode(captioned());
    EXPECT_EQ(chooseLayer(), nullptr);
    const LoginData* login = LoginData::instance();
    EXPECT_EQ(login->serverName, "Stonewatch");
    // State 2 is what the login panel writes as "(Smooth)" below.
    EXPECT_EQ(login->serverState, 2);
    EXPECT_EQ(login->serverUrl, base() + "/login?");
    EXPECT_EQ(login->netType, 0);
    // The login panel shows it.
    EXPECT_EQ(label(loginLayer(), LoginLayer::kTagServerNameLabel)->getString(), "Stonewatch");
    EXPECT_EQ(label(loginLayer(), LoginLayer::kTagStateLabel)->getString(), "(Smooth)");
}

}  // namespace
}  // namespace login_test
