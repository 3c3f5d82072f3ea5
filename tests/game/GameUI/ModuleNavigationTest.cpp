// Every module id from 0 to 109: its window and tab, its popup or nothing,
// the answer, and the poll stopped while it is open.
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "CCKit/CCLabelExtShadow.h"
#include "CityTest.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/ActivitiesModel/ActivitiesModel.h"
#include "game/GameUI/ArenaModel/ArenaModel.h"
#include "game/GameUI/BossModel/BossModel.h"
#include "game/GameUI/ChatModel/ChatModel.h"
#include "game/GameUI/CollectLayer/CollectLayer.h"
#include "game/GameUI/EliteModel/EliteModel.h"
#include "game/GameUI/EmailModel/EmailModel.h"
#include "game/GameUI/EquipModel/EquipModel.h"
#include "game/GameUI/ForceListModel/ForceListModel.h"
#include "game/GameUI/FortuneModel/FortuneModel.h"
#include "game/GameUI/FriendModel/FriendModel.h"
#include "game/GameUI/GoOrdealModel/GoOrdealModel.h"
#include "game/GameUI/HeroModel/HeroModel.h"
#include "game/GameUI/HeroesMapModel/HeroesMapModel.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/MethodModel/MethodModel.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/PlayerSwordLayer/PlayerSwordLayer.h"
#include "game/GameUI/PotModel/PotModel.h"
#include "game/GameUI/RankListModel/RankListModel.h"
#include "game/GameUI/RechargeModel/RechargeModel.h"
#include "game/GameUI/RecruitModel/RecruitModel.h"
#include "game/GameUI/ScienceModel/ScienceModel.h"
#include "game/GameUI/ShopModel/ShopModel.h"
#include "game/GameUI/SignInActivityLayer/SignInActivityLayer.h"
#include "game/GameUI/SpiritModel/SpiritModel.h"
#include "game/GameUI/SuccubusModel/SuccubusModel.h"
#include "game/GameUI/SurpriseLayer/SurpriseLayer.h"
#include "game/GameUI/SystemModel/SystemModel.h"
#include "game/GameUI/TaskModel/TaskModel.h"
#include "game/GameUI/TeamForceLayer/TeamForceLayer.h"
#include "game/GameUI/UnrealChampionshipModel/UnrealChampionshipModel.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/StandInPopup.h"
#include "game/GameUI/common/TabModelLayer.h"

using namespace engine;

namespace city_test {
namespace {

// Opens module ids one after another in the city and compares each result with a hand-written
// table. A row tells what should appear, with a class check, tab and title position. The loop
// reads the window stack, the running scene's popups, the city's poll and the number of 1006
// requests, then closes what was opened. That close must finish before the next id, because all
// ids share this state. A last test shows the tutorial changing the tab a module opens on.
enum class Opens { Nothing, Window, Popup };

// A default row stands for an id that opens nothing, so the table lists just the ids that do
// something.
struct Row {
    Opens opens = Opens::Nothing;
    std::function<bool(Node*)> is;  // the class
    int tab = 0;
    // Zero means the usual position and not x = 0; the loop puts in the default for the window's
    // kind of title.
    float offsetX = 0;
    // False still requires the window to open; only the return value of the call is then null.
    bool answersWindow = false;
    bool pausesCity = false;  // popups that stop the poll themselves
};

// The cast sits in a lambda so that rows for different classes share one type. A class derived
// from T passes too.
template <class T>
Row window(int tab, float offsetX = 0, bool answers = true) {
    return {Opens::Window, [](Node* n) { return dynamic_cast<T*>(n) != nullptr; }, tab, offsetX, answers,
            true};
}

// Tab, offset and answer stay at zero and false, since the call returns null for a popup and the
// loop reads no tab from it.
template <class T>
Row popup(bool pausesCity) {
    return {Opens::Popup, [](Node* n) { return dynamic_cast<T*>(n) != nullptr; }, 0, 0, false, pausesCity};
}

// The module table.
std::map<unsigned, Row> table() {
    // Ids left out, such as 0, 3 and 14, must open nothing. A newly added module therefore fails
    // the loop until it has a row here.
    std::map<unsigned, Row> t;
    t[1] = window<ShopModel>(0);
    t[2] = window<ShopModel>(4);
    t[4] = window<RecruitModel>(0, 70);
    t[5] = window<PotModel>(0);
    t[6] = window<PotModel>(1);
    t[7] = window<EquipModel>(0);
    // The ids follow the tab order: 8 gives tab 0 and 11 gives tab 3.
    for (unsigned id = 8; id <= 11; ++id) t[id] = window<FriendModel>(static_cast<int>(id - 8));
    // The hero ids do not follow the tab order (13 is tab 1, 16 is tab 2, 46 is tab 3, 15 is tab
    // 4), and none of them returns its window.
    t[12] = window<HeroModel>(0, 0, false);
    t[13] = window<HeroModel>(1, 0, false);
    t[15] = window<HeroModel>(4, 0, false);
    t[16] = window<HeroModel>(2, 0, false);
    t[17] = window<ForceListModel>(0, 95);  // laid out from the chapter loaded, or its answer
    t[18] = window<GoOrdealModel>(0, 10);
    t[19] = window<ArenaModel>(0);
    t[20] = window<ActivitiesModel>(0);
    t[21] = window<ScienceModel>(0);
    t[23] = window<EliteModel>(0);
    t[25] = window<TeamForceLayer>(0);
    t[26] = window<RankListModel>(0);
    t[27] = window<HeroesMapModel>(0);
    t[28] = window<HeroesMapModel>(1);
    t[29] = window<TaskModel>(0);
    t[30] = popup<PlayerSwordLayer>(true);
    t[31] = window<TaskModel>(1);
    t[32] = window<EquipModel>(1);
    t[33] = window<MethodModel>(1);
    t[40] = window<UnrealChampionshipModel>(0);
    t[41] = window<UnrealChampionshipModel>(1);
    for (unsigned id = 43; id <= 45; ++id) t[id] = window<SpiritModel>(static_cast<int>(id - 43));
    t[46] = window<HeroModel>(3, 0, false);
    t[51] = window<ChatModel>(0);
    t[53] = window<FriendModel>(2);
    t[54] = window<ForceListModel>(0, 95, false);  // laid out by the chapter's answer
    t[55] = window<GoOrdealModel>(0, 10);
    t[56] = window<SuccubusModel>(0, 70);
    t[57] = window<HeroModel>(0, 0, false);
    t[58] = window<EquipModel>(0);
    // Opens the same window and tab as id 5, but the call returns null.
    t[59] = window<PotModel>(0, 0, false);
    t[60] = window<TaskModel>(0);
    t[62] = window<SystemModel>(0);
    t[63] = popup<SurpriseLayer>(false);
    t[64] = window<BossModel>(0, 10);
    t[65] = window<ActivitiesModel>(0);
    t[66] = popup<FortuneModel>(true);
    t[67] = window<RechargeModel>(0);
    t[68] = window<MethodModel>(0);
    // The sign-in gift activity: its layer in a plain window.
    t[69] = {Opens::Window,
             [](Node* w) {
                 // The window's own class says nothing about the activity here, so the row
                 // recognises it by a direct child.
                 for (Node* child : each<Node>(w->getChildren()))
                     if (dynamic_cast<SignInActivityLayer*>(child)) return true;
                 return false;
             },
             0,
             0,
             false,
             true};
    for (unsigned id = 90; id <= 93; ++id) t[id] = window<RechargeModel>(static_cast<int>(id - 90));
    t[95] = window<CollectLayer>(0, 70);
    t[107] = window<EmailModel>(1);
    t[108] = window<EmailModel>(0);
    return t;
}

// A popup on the scene: a stand-in, the fighting-strength panel, the surprise
// box or the fortune dialog.
Node* popupOnScene() {
    // Only direct children of the scene are searched, and the content has to carry the tag 30001.
    // The first match is returned.
    for (Node* child : each<Node>(Director::instance()->getRunningScene()->getChildren())) {
        Node* content = child->getChildByTag(30001);
        // A null content needs no check of its own, because dynamic_cast of a null pointer gives
        // null.
        if (dynamic_cast<StandInPopup*>(content) || dynamic_cast<PlayerSwordLayer*>(content) ||
            dynamic_cast<SurpriseLayer*>(content) || dynamic_cast<FortuneModel*>(content))
            return content;
    }
    return nullptr;
}

// The four classes are closed through their own types. A further popup class needs a line both
// here and in popupOnScene, or the loop can neither find nor close it.
void closePopup(Node* popup) {
    if (auto* p = dynamic_cast<StandInPopup*>(popup)) p->closeCallBack(nullptr);
    if (auto* sword = dynamic_cast<PlayerSwordLayer*>(popup)) sword->closeCallBack(nullptr);
    if (auto* box = dynamic_cast<SurpriseLayer*>(popup)) box->closeCallBack(nullptr);
    if (auto* fortune = dynamic_cast<FortuneModel*>(popup)) fortune->closeCallBack(nullptr);
}

// Where the tab strip starts, or the single title's frame sits.
float tabsX(TabModelLayer* w) {
    // With a tab strip the position is read straight from its visible rectangle.
    if (SingleScrollLayer* strip = w->getTabSingleScroll()) return strip->getShowRect().origin.x;
    // Without a strip, the frame is the child that holds a shadow label. Its position is taken as
    // its centre, so half the width comes off to get the left edge. With neither, the result is
    // -1.
    for (Node* child : each<Node>(w->getChildren()))
        for (Node* c : each<Node>(child->getChildren()))
            if (dynamic_cast<CCLabelExtShadow*>(c))
                return child->getPositionX() - child->getContentSize().width / 2;
    return -1;
}

class ModuleNavigationTest : public CityTest {};

TEST_F(ModuleNavigationTest, EveryModuleIdOpensItsWindowOnItsTabOrItsPopupOrNothing) {
    enterCity();
    closeAlerts();
    const std::map<unsigned, Row> rows = table();
    for (unsigned id = 0; id <= 109; ++id) {
        SCOPED_TRACE(testing::Message() << "module " << id);
        auto it = rows.find(id);
        const Row row = it == rows.end() ? Row{} : it->second;
        // Earlier ids have already added requests, so the checks below compare with the count from
        // just before this open.
        const int requests1006 = sent(1006);
        const size_t windows = TabModelLayer::windowStack().size();
        TabModelLayer* answer = MainCityScene::openModelByModelId(id);
        switch (row.opens) {
            case Opens::Nothing:
                EXPECT_EQ(answer, nullptr);
                EXPECT_EQ(TabModelLayer::windowStack().size(), windows);
                EXPECT_EQ(popupOnScene(), nullptr);
                EXPECT_TRUE(city()->isPolling());
                break;
            case Opens::Window: {
                TabModelLayer* top = topWindow();
                // The lines below dereference the window, so a missing one ends the whole test and
                // the remaining ids are not run.
                ASSERT_NE(top, nullptr);
                EXPECT_TRUE(row.is(top)) << typeid(*top).name();
                EXPECT_EQ(answer, row.answersWindow ? top : nullptr);
                EXPECT_FALSE(city()->isPolling());
                // These two are laid out from chapter data that may still be on its way, so the
                // answer is awaited before tab and position are read. Only 54 has to have asked
                // for it; 17 may use a chapter already loaded.
                if (id == 54 || id == 17) {
                    settle();
                    if (id == 54) {
                        EXPECT_GE(sent(3001), 1);
                    }
                }
                EXPECT_EQ(top->getCurTab(), row.tab);
                // No titles expects -1, a tab strip 10 and a single title 200. The -1 matches what
                // tabsX returns when it finds nothing.
                const float defaultX = top->tabTitles().empty() ? -1 : top->getTabSingleScroll() ? 10 : 200;
                EXPECT_FLOAT_EQ(tabsX(top), row.offsetX != 0 ? row.offsetX : defaultX);
                // A shown tab shows that it is not there yet.
                if (auto* lazy = dynamic_cast<LazyTabWindow*>(top)) {
                    EXPECT_NE(lazy->shownTabLayer(), nullptr);
                }
                // Closing here brings the stack and the poll back to where the next id expects
                // them.
                top->closeModalLayer(true, true);
                settle();
                EXPECT_EQ(sent(1006), requests1006 + 1) << "the last close asks for the buildings";
                EXPECT_TRUE(city()->isPolling());
                break;
            }
            case Opens::Popup: {
                EXPECT_EQ(answer, nullptr);
                Node* p = popupOnScene();
                ASSERT_NE(p, nullptr);
                EXPECT_TRUE(row.is(p));
                // The surprise box leaves the poll running; the other two popups in the table stop
                // it.
                EXPECT_EQ(city()->isPolling(), !row.pausesCity);
                closePopup(p);
                settle();
                EXPECT_EQ(popupOnScene(), nullptr);
                // The buildings are asked for again only after a popup that had stopped the poll.
                EXPECT_EQ(sent(1006), requests1006 + (row.pausesCity ? 1 : 0));
                EXPECT_TRUE(city()->isPolling());
                break;
            }
        }
    }
}

TEST_F(ModuleNavigationTest, HeroesOpenOnFosteringWhileTheGuideAsksForIt) {
    enterCity();
    // Guide and step have to be set before the open. Without them module 57 starts on tab 0, as
    // its row in the table says.
    NewbieGuideLayer::instance()->setNoveiceGuideId(170);
    NewbieGuideLayer::instance()->setSmallStep(1);
    MainCityScene::openModelByModelId(57);
    ASSERT_NE(dynamic_cast<HeroModel*>(topWindow()), nullptr);
    EXPECT_EQ(topWindow()->getCurTab(), 2);
}

}  // namespace
}  // namespace city_test
