// The hero window's devouring tab against the devserver: the successor set
// aside from the devourable list and put back, the preview asked on a pair
// change only, the empty list, the devouring and the positions after it,
// cut and refused replies.
#include <algorithm>
#include <string>
#include <vector>

#include "HeroesFixture.h"
#include "CCKit/CCButton.h"
#include "game/GameUI/HeroModel/EatHeroLayer.h"
#include "game/GameUI/HeroModel/HeroModel.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/protocol/GameAction.h"
#include "support/WireWriter.h"

using namespace engine;

namespace heroes_test {
namespace {

constexpr int kTabDevour = 4;
constexpr int kLord = 100001;
// The storage heroes in no formation, in storage order: levels 8, 3, 5.
constexpr int kEdric = 100005, kGale = 100007, kHale = 100008;

class DevouringTest : public HeroesTest {
protected:
    void SetUp() override {
        HeroesTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(openHeroes(), nullptr);
        eat_ = showTab(kTabDevour);
        ASSERT_NE(eat_, nullptr);
    }
    EatHeroLayer* showTab(int tab) {
        HeroModel* w = heroWindow();
        if (!w) return nullptr;
        w->setCurTabIndex(tab);
        settle();
        return dynamic_cast<EatHeroLayer*>(w->tabLayer(kTabDevour));
    }
    void chooseSuccessor(int index) {
        Node* b = eat_->getStrip()->getCurButton(index);
        ASSERT_NE(b, nullptr) << index;
        dropToast();
        clock_.advanceMicros(300000);
        tapMiddle(b);
        settle();
    }
    void chooseDevoured(int index) {
        CCListViewCell* cell = eat_->getList()->getCellAtIndex(static_cast<unsigned>(index));
        ASSERT_NE(cell, nullptr) << index;
        eat_->cellTouched(cell);
        settle();
    }
    void pressEat() {
        dropToast();
        clock_.advanceMicros(300000);
        tapMiddle(eat_->eatButton());
        settle();
    }
    std::vector<int> listed() const {
        std::vector<int> out;
        for (const CardInfo& c : eat_->devourable()) out.push_back(c.generalId);
        return out;
    }
    std::string preview() const {
        Node* label = eat_->infoNode()->getChildByTag(EatHeroLayer::kTagPreview);
        const auto t = label ? texts(label) : std::vector<std::string>{};
        return t.empty() ? "" : t.front();
    }
    std::string pair(int id) const {
        const std::string q = lastQuery(id);
        return item(q, "OldGeneralID") + ">" + item(q, "NewGeneralID");
    }
    EatHeroLayer* eat_ = nullptr;
};

TEST_F(DevouringTest, TheSuccessorIsSetAsideAndGoesBackToItsPlace) {
    EXPECT_EQ(count(1202), 1);
    ASSERT_EQ(eat_->successors().size(), 6u);
    EXPECT_EQ(eat_->getSuccessorIndex(), 0);
    EXPECT_EQ(listed(), (std::vector<int>{kEdric, kGale, kHale}));
    EXPECT_EQ(eat_->getList()->getCellCount(), 3u);
    // The first pair is previewed: 2800 experience lift the lord from 12 to 14.
    EXPECT_EQ(pair(1204), "100001>100005");
    EXPECT_EQ(count(1204), 1);
    EXPECT_EQ(preview(), "14");
    EXPECT_TRUE(hasText(eat_->infoNode(), "Edric Fenn gives "));
    EXPECT_TRUE(hasText(eat_->infoNode(), "2800 exp"));
    EXPECT_TRUE(hasText(eat_->infoNode(), "14")) << "coins returned";
    EXPECT_TRUE(hasText(eat_, "Level 12"));

    // Edric as successor leaves the list; Gale takes his place.
    chooseSuccessor(3);
    EXPECT_EQ(listed(), (std::vector<int>{kGale, kHale}));
    EXPECT_EQ(eat_->getAsidePosition(), 0);
    EXPECT_EQ(pair(1204), "100005>100007");
    // Gale as successor: Edric back first, Gale aside from the second place.
    chooseSuccessor(4);
    EXPECT_EQ(listed(), (std::vector<int>{kEdric, kHale}));
    EXPECT_EQ(eat_->getAsidePosition(), 1);
    // The hero list's answer refills the cards meanwhile: Gale goes back
    // into the devouring list he came from all the same.
    GameAction::Instance()->Action1045(0);
    settle();
    // A successor that cannot be devoured: the whole list in its order.
    chooseSuccessor(1);
    EXPECT_EQ(listed(), (std::vector<int>{kEdric, kGale, kHale}));
    EXPECT_EQ(eat_->getAsidePosition(), -1);
    // Showing the tab again asks again and drops what was set aside.
    chooseSuccessor(5);
    showTab(0);
    showTab(kTabDevour);
    EXPECT_EQ(count(1202), 2);
    EXPECT_EQ(eat_->getSuccessorIndex(), 5);
    EXPECT_EQ(listed(), (std::vector<int>{kEdric, kGale}));
}

TEST_F(DevouringTest, ThePreviewIsAskedOnAPairChangeOnly) {
    const int asked = count(1204);
    chooseDevoured(0);
    chooseSuccessor(0);
    EXPECT_EQ(count(1204), asked) << "the same pair";
    chooseDevoured(2);
    EXPECT_EQ(count(1204), asked + 1);
    EXPECT_EQ(pair(1204), "100001>100008");
    EXPECT_EQ(preview(), "12") << "1000 experience keep the lord at 12";
    chooseDevoured(2);
    EXPECT_EQ(count(1204), asked + 1);
    EXPECT_EQ(preview(), "12");
    // A successor change is a new pair even at the same list position.
    chooseSuccessor(1);
    EXPECT_EQ(count(1204), asked + 2);
    EXPECT_EQ(pair(1204), "100002>100008");
}

TEST_F(DevouringTest, DevouringReloadsAndKeepsThePositions) {
    const int premium = record()["summary"]["premium"];
    chooseDevoured(2);
    // A second tap while the first devouring is on its way sends nothing.
    eat_->eatCallBack(nullptr);
    eat_->eatCallBack(nullptr);
    settle();
    EXPECT_EQ(count(1203), 1);
    EXPECT_EQ(count(1202), 2);
    EXPECT_EQ(pair(1203), "100001>100008");
    EXPECT_TRUE(toastSays("Aren Vale devoured Hale Mire and reached level 12."));
    EXPECT_EQ(record()["summary"]["premium"], premium + 8);
    // Hale is at level one: the list holds two, the kept position is limited.
    EXPECT_EQ(listed(), (std::vector<int>{kEdric, kGale}));
    EXPECT_EQ(eat_->getSuccessorIndex(), 0);
    EXPECT_EQ(eat_->getDevouredIndex(), 1);
    EXPECT_EQ(pair(1204), "100001>100007");
    // The server refuses a hero in a formation, and one devouring itself.
    for (int eaten : {100002, kLord}) {
        dropToast();
        GameAction::Instance()->Action1203(kLord, eaten);
        settle();
        EXPECT_FALSE(toastTexts().empty()) << eaten;
    }
    EXPECT_EQ(count(1202), 2);
    EXPECT_EQ(record()["summary"]["premium"], premium + 8);
}

TEST_F(DevouringTest, AnEmptyListShowsTheHintsAndDevoursNothing) {
    for (nlohmann::json& h : record()["storage"]["heroes"])
        if (h["generalId"] != kLord) h["level"] = 1;
    showTab(0);
    showTab(kTabDevour);
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(eat_->getList()->getCellCount(), 0u);
    EXPECT_TRUE(hasText(eat_->infoNode(), "No hero can be devoured."));
    EXPECT_TRUE(hasText(eat_->infoNode(), "Only heroes above level 1 in no formation."));
    EXPECT_EQ(eat_->getDevouredIndex(), -1);
    pressEat();
    EXPECT_EQ(count(1203), 0);
}

TEST_F(DevouringTest, CutAndRefusedRepliesChangeNothing) {
    struct Case {
        int id;
        std::string body;
        const char* toast;
    } cases[] = {
        {1204, std::string(), "incomplete."},
        {1204, wire::WireWriter().u8(7).bytes(), "incomplete."},
        {1203, std::string(), "incomplete."},
        {1203, wire::WireWriter().u8(1).wstr("Not now.").bytes(), "Not now."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        script(c.id, c.body);
        const int lists = count(1202);
        dropToast();
        if (c.id == 1204) {
            chooseDevoured(eat_->getDevouredIndex() == 1 ? 2 : 1);
            EXPECT_EQ(preview(), "");
        } else {
            pressEat();
        }
        bool said = false;
        for (const std::string& t : toastTexts()) said = said || t.find(c.toast) != std::string::npos;
        EXPECT_TRUE(said) << ::testing::PrintToString(toastTexts());
        EXPECT_EQ(count(1202), lists);
        EXPECT_EQ(listed(), (std::vector<int>{kEdric, kGale, kHale}));
        unscript();
    }
    // An error reply answers the request too: the next tap devours.
    server_.script(1203, devserver::Reply{200, wire::errorReply(0, "busy#0")});
    const int before = count(1203);
    pressEat();
    EXPECT_EQ(count(1203), before + 1);
    closeAlerts();
    unscript();  // the request log starts anew
    pressEat();
    EXPECT_EQ(count(1203), 1);
    EXPECT_EQ(listed(), (std::vector<int>{kEdric, kGale})) << "Hale devoured";
    // A 1202 cut after its first list: one successor, no devourable hero.
    const int devoured = count(1203);
    script(1202, wire::WireWriter().i16(1).i32(kLord).i16(12).i16(1).wstr("Aren Vale").u8(5).wstr("h100001")
                     .recordEnd().bytes());
    chooseSuccessor(4);
    showTab(0);
    showTab(kTabDevour);
    EXPECT_EQ(eat_->successors().size(), 1u);
    EXPECT_EQ(eat_->getSuccessorIndex(), 0) << "the kept position checked against the new list";
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(eat_->getAsidePosition(), -1);
    pressEat();
    EXPECT_EQ(count(1203), devoured);
    unscript();
}

TEST_F(DevouringTest, AWindowClosedWhileDevouringLosesNothing) {
    const int premium = record()["summary"]["premium"];
    eat_->eatCallBack(nullptr);
    heroWindow()->closeModalLayer(true, true);
    settle();
    EXPECT_EQ(count(1203), 1);
    EXPECT_EQ(heroWindow(), nullptr);
    EXPECT_EQ(record()["summary"]["premium"], premium + 14) << "the server devoured Edric";
    ASSERT_NE(openHeroes(), nullptr);
    eat_ = showTab(kTabDevour);
    ASSERT_NE(eat_, nullptr);
    EXPECT_EQ(listed(), (std::vector<int>{kGale, kHale}));
}

}  // namespace
}  // namespace heroes_test
