// The city against the devserver: entry, the poll, the answers to 1005 and
// what the buildings open.
#include <gtest/gtest.h>

#include <algorithm>

#include "CCKit/BYGraySprite.h"
#include "CCKit/CCButton.h"
#include "CCKit/CCListView.h"
#include "CCKit/CCModalLayer.h"
#include "CityTest.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/EliteModel/EliteModel.h"
#include "game/data/BuildData.h"
#include "game/GameUI/ForceListModel/ForceListModel.h"
#include "game/GameUI/HeroModel/HeroModel.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/RollMenuLayer/RollMenuLayer.h"
#include "game/GameUI/ShopModel/ShopModel.h"
#include "game/GameUI/SignInLayer/SignInLayer.h"
#include "game/GameUI/SuccubusModel/SuccubusModel.h"
#include "game/GameUI/SurpriseLayer/SurpriseLayer.h"
#include "game/GameUI/UpgradeLayer/UpgradeLayer.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/MainCityData.h"
#include "game/data/SignInData.h"
#include "game/data/StaticData.h"
#include "net/NetService.h"
#include "support/WireWriter.h"

using namespace engine;

namespace city_test {
namespace {

template <class T>
T* onScene() {
    Scene* scene = Director::instance()->getRunningScene();
    if (!scene) return nullptr;
    for (Node* child : each<Node>(scene->getChildren())) {
        if (auto* t = dynamic_cast<T*>(child)) return t;
        for (Node* content : each<Node>(child->getChildren()))
            if (auto* t = dynamic_cast<T*>(content)) return t;
    }
    return nullptr;
}

std::string signIn(uint8_t pending, int32_t surprise, int32_t seconds, const std::string& notice) {
    wire::WireWriter w;
    w.u8(pending).i32(surprise).i32(seconds).wstr(notice);
    return w.bytes();
}

TEST_F(CityTest, EntryAsksOnceAndPollsEveryThirtyOneSecondsWhileNoWindowIsOpen) {
    enterCity();
    EXPECT_EQ(sent(1006), 1);
    EXPECT_EQ(sent(1755), 1);
    EXPECT_EQ(sent(1760), 1);
    EXPECT_EQ(sent(1005), 1) << "the 1006 answer asks for the summary";
    EXPECT_TRUE(city()->isPolling());

    advance(30000);
    EXPECT_EQ(sent(1005), 1);
    advance(1200);
    EXPECT_EQ(sent(1005), 2);

    // Two more 1006 answers: each asks once, and the poll stays one.
    MainCityScene::sendAction1006();
    MainCityScene::sendAction1006();
    settle();
    EXPECT_EQ(sent(1005), 4);
    advance(31100);
    EXPECT_EQ(sent(1005), 5);

    // A window stops the poll; its close asks for 1006, whose answer restarts it.
    TabModelLayer* shop = MainCityScene::openModelByModelId(1);
    ASSERT_NE(dynamic_cast<ShopModel*>(shop), nullptr);
    EXPECT_FALSE(city()->isPolling());
    advance(65000);
    EXPECT_EQ(sent(1005), 5);
    shop->closeCallBack(nullptr);
    settle();
    EXPECT_EQ(sent(1006), 4);
    EXPECT_EQ(sent(1005), 6);
    EXPECT_TRUE(city()->isPolling());

    // Entering the city again in the same login asks for no second sign-in state.
    Node* view = cityView();
    Scene* scene = Director::instance()->getRunningScene();
    view->retain();
    view->removeFromParentAndCleanup(false);
    scene->addChild(view, 0, MainCityScene::kTagInScene);
    view->release();
    settle();
    EXPECT_EQ(sent(1755), 1);
    EXPECT_EQ(sent(1760), 1);
}

TEST_F(CityTest, TheSummaryDrawsPlatesMarksAndHeadUpDisplayAndTheNoticeOncePerLogin) {
    enterCity();
    // One plate per building, none grey: every building is built.
    for (int id = 1; id <= 13; ++id) {
        Node* b = building(id);
        ASSERT_NE(b, nullptr) << id;
        int plates = 0;
        for (Node* child : each<Node>(b->getChildren()))
            plates += child->getTag() == MainCityScene::kTagPlate;
        EXPECT_EQ(plates, 1) << id;
        const bool grey = dynamic_cast<BYGraySprite*>(b->getChildByTag(MainCityScene::kTagPlate)) != nullptr;
        EXPECT_FALSE(grey) << id;
    }
    // Head-up display from the summary.
    auto* stamina = dynamic_cast<LabelTTF*>(bar()->getChildByTag(RollMenuLayer::kTagStaminaLabel));
    ASSERT_NE(stamina, nullptr);
    EXPECT_EQ(stamina->getString(), "40/60");
    auto* coins = dynamic_cast<LabelTTF*>(bar()->getChildByTag(RollMenuLayer::kTagCoinLabel));
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->getString(), "88000");
    // The world's tips: 99 marks the activities button and is recorded.
    EXPECT_EQ(StaticData::instance()->markedActivityIds, std::vector<int16_t>{99});
    // The sign-in notice, once per login.
    EXPECT_TRUE(StaticData::instance()->noticeShown);
    EXPECT_EQ(closeAlerts(), 1);
    MainCityScene::sendAction1005();
    settle();
    EXPECT_EQ(closeAlerts(), 0);
}

TEST_F(CityTest, APendingSignInOpensThePickACardWindowInsteadOfTheNotice) {
    server_.script(1755, devserver::Reply{200, wire::replyBody(1755, signIn(1, 0, 0, "News"))});
    enterCity();
    auto* cards = dynamic_cast<SignInLayer*>(topWindow());
    ASSERT_NE(cards, nullptr) << "a window, which stops the poll";
    EXPECT_FALSE(city()->isPolling());
    EXPECT_EQ(cards->getActionId(), 4009);
    EXPECT_EQ(cards->getKind(), 1);
    EXPECT_FALSE(StaticData::instance()->noticeShown);
}

TEST_F(CityTest, ASummaryWhileThePickACardWindowIsOpenOpensNoSecondOne) {
    server_.script(1755, devserver::Reply{200, wire::replyBody(1755, signIn(1, 0, 0, ""))});
    enterCity();
    ASSERT_NE(dynamic_cast<SignInLayer*>(topWindow()), nullptr);
    // As after the surprise's gift is taken over the turned cards.
    MainCityScene::sendAction1005();
    settle();
    EXPECT_EQ(TabModelLayer::windowStack().size(), 1u);
}

TEST_F(CityTest, SignInReadyTimeIsFromNowAndClaimingBeforeItShowsTheSurpriseBox) {
    enterCity();
    const int64_t now = clock_.epochSeconds();
    EXPECT_EQ(SignInData::instance()->surpriseId, 7);
    EXPECT_EQ(SignInData::instance()->readyAt, now + 600);
    ASSERT_NE(bar()->getChildByTag(RollMenuLayer::kTagSurprise), nullptr);

    // Too early: the server refuses and the surprise box opens.
    bar()->otherCallBack(bar()->getChildByTag(RollMenuLayer::kTagSurprise));
    settle();
    EXPECT_EQ(sent(1751), 1);
    EXPECT_NE(onScene<SurpriseLayer>(), nullptr);
    EXPECT_EQ(MainCityData::instance()->coins, 88000);

    // Ten minutes on: the gift is claimed, the summary changes and the
    // button goes.
    advance(600000);
    bar()->otherCallBack(bar()->getChildByTag(RollMenuLayer::kTagSurprise));
    settle();
    EXPECT_EQ(SignInData::instance()->surpriseId, 0);
    EXPECT_EQ(MainCityData::instance()->coins, 93000);
    EXPECT_EQ(bar()->getChildByTag(RollMenuLayer::kTagSurprise), nullptr);

    // The gift's experience made a level: the notice, and after it the
    // unlock of one more fighting hero.
    EXPECT_EQ(MainCityData::instance()->level, 13);
    UpgradeLayer* notice = onScene<UpgradeLayer>();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->getMoreFightHeroes());
    notice->btnCallBack(nullptr);
    EXPECT_EQ(onScene<UpgradeLayer>(), nullptr);
    CCModalLayer* popup = city()->getModulePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(MainCityData::instance()->unlockModuleId, 14);
    bool text = false;
    for (Node* child : each<Node>(popup->getChildren()))
        if (auto* l = dynamic_cast<LabelTTF*>(child))
            text |= l->getString() == "One more hero can join your formation";
    EXPECT_TRUE(text);
    city()->closeModule(nullptr);
    EXPECT_EQ(city()->getModulePopup(), nullptr);
}

TEST_F(CityTest, SignInStateReadsAsGivenWhenNotInTheFuture) {
    enterCity();
    for (int32_t seconds : {0, -5}) {
        pushReply(1755, signIn(0, 3, seconds, ""));
        EXPECT_EQ(SignInData::instance()->readyAt, seconds);
    }
    // Absurd values stay in range.
    pushReply(1755, signIn(0, 3, INT32_MAX, ""));
    EXPECT_EQ(SignInData::instance()->readyAt, INT32_MAX);
}

TEST_F(CityTest, BuildingsOpenTheirFirstShownModuleOrSayWhenTheyOpen) {
    enterCity();
    closeAlerts();
    // The palace links a hidden model first, then heroes (12).
    tapNode(building(1));
    EXPECT_NE(dynamic_cast<HeroModel*>(topWindow()), nullptr);
    TabModelLayer::freeInstance();
    advance(200);  // the hero list's buttons take touches until the window is gone

    // The pagoda opens the elite tower.
    tapNode(building(10));
    EXPECT_NE(dynamic_cast<EliteModel*>(topWindow()), nullptr);
    TabModelLayer::freeInstance();
    settle();

    // A building the city's answer does not list is not built: its locked
    // tip for 3 s, nothing opens. The altar, taken off the list, with the
    // town scrolled until it stands in the window.
    auto& builds = BuildData::instance()->builds;
    builds.erase(std::remove_if(builds.begin(), builds.end(), [](const BuildInfo& b) { return b.buildListId == 12; }),
                 builds.end());
    if (auto* view = dynamic_cast<CCListView*>(cityView())) {
        const float x = building(12)->convertToWorldSpaceAR(Point()).x;
        if (x < 40 || x > 440) view->setContentOffset(Point(view->getContentOffset().x + (240 - x), 0), false);
    }
    tapNode(building(12));
    EXPECT_EQ(topWindow(), nullptr);
    ASSERT_NE(CCTipsLayer::current(), nullptr);
    advance(3100);
    EXPECT_EQ(CCTipsLayer::current(), nullptr);

    // A touch dragged 20 points over the storehouse opens nothing.
    const Point at = building(7)->convertToWorldSpaceAR(Point());
    down(at.x, at.y);
    move(at.x + 20, at.y);
    move(at.x, at.y);
    up(at.x, at.y);
    EXPECT_EQ(topWindow(), nullptr);
}

TEST_F(CityTest, ABuildingIsHitWhereItIsDrawn) {
    enterCity();
    closeAlerts();
    auto* view = dynamic_cast<CCListView*>(cityView());
    ASSERT_NE(view, nullptr);
    Node* palace = building(1);
    ASSERT_NE(palace, nullptr);
    // The diamond's left and right tips on the screen, at two scroll places.
    for (float offset : {view->getContentOffset().x, -100.f}) {
        SCOPED_TRACE(offset);
        view->setContentOffset(Point(offset, 0), false);
        const Point centre = palace->convertToWorldSpaceAR(Point());
        const float half = palace->getContentSize().width * palace->getScaleX() / 2;
        EXPECT_EQ(city()->clickSpriteForLayer(Point(centre.x - half + 3, centre.y)).sprite, palace);
        EXPECT_EQ(city()->clickSpriteForLayer(Point(centre.x + half - 3, centre.y)).sprite, palace);
        EXPECT_NE(city()->clickSpriteForLayer(Point(centre.x + half + 3, centre.y)).sprite, palace);
    }
    // A tap just inside the left tip opens the palace's heroes.
    const Point centre = palace->convertToWorldSpaceAR(Point());
    const float half = palace->getContentSize().width * palace->getScaleX() / 2;
    tap(centre.x - half + 3, centre.y);
    EXPECT_NE(dynamic_cast<HeroModel*>(topWindow()), nullptr);
}

TEST_F(CityTest, ABuildingTappedJustBeforeTheRefreshComesBackToItsPlace) {
    enterCity();
    closeAlerts();
    Node* storehouse = building(7);
    ASSERT_NE(storehouse, nullptr);
    const Point place = storehouse->getPosition();
    const float scale = storehouse->getScale();
    const Point at = storehouse->convertToWorldSpaceAR(Point());
    down(at.x, at.y);
    runFrames(30);  // the bounce starts
    runFrames(30);
    EXPECT_GT(storehouse->getPositionY(), place.y) << "it rises under the finger";
    // The poll's summary redraws the marks mid-bounce.
    city()->runSendAction1005(0);
    settle();
    runFrames(500);
    EXPECT_FLOAT_EQ(storehouse->getPositionX(), place.x);
    EXPECT_FLOAT_EQ(storehouse->getPositionY(), place.y);
    EXPECT_FLOAT_EQ(storehouse->getScale(), scale);
    move(at.x + 20, at.y);
    move(at.x, at.y);
    up(at.x, at.y);
}

TEST_F(CityTest, GoNowOpensTheModuleOfTheUnlockedScreen) {
    enterCity();
    closeAlerts();
    // Screen model 14 (the formation's) belongs to module 56.
    MainCityData::instance()->unlockModuleId = 14;
    city()->loadModuleLock();
    CCModalLayer* popup = city()->getModulePopup();
    ASSERT_NE(popup, nullptr);
    CCButton* go = nullptr;
    for (Node* child : each<Node>(popup->getChildren()))
        if (auto* b = dynamic_cast<CCButton*>(child); b && b->getChildByTag(CCButton::kTagCaption)) go = b;
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->getTag(), 56);
    city()->enterModule(go);
    EXPECT_NE(dynamic_cast<SuccubusModel*>(topWindow()), nullptr);
    EXPECT_EQ(city()->getModulePopup(), nullptr);
}

TEST_F(CityTest, AGuideReportOnTheShownCityOpensTheCampaign) {
    enterCity();
    wire::WireWriter w;
    w.i16(0).wstr("");
    pushReply(1071, w.bytes());
    auto* campaign = dynamic_cast<ForceListModel*>(topWindow());
    ASSERT_NE(campaign, nullptr);
    settle();
    EXPECT_EQ(sent(3001), 1);
    EXPECT_NE(campaign->getTabSingleScroll(), nullptr) << "the chapter's answer lays the window out";
}

TEST_F(CityTest, ASummaryForAnEndedSessionIsRefusedWithTheLoginCode) {
    enterCity();
    closeAlerts();
    NetService::Instance()->setSessionID("ended");
    MainCityScene::sendAction1005();
    settle();
    EXPECT_EQ(closeAlerts(), 1) << "the dispatcher's alert back to the login";
}

TEST_F(CityTest, AnErrorReplyTo1006IsAskedAgainOnThePollsSchedule) {
    server_.script(1006, devserver::Reply{200, wire::errorReply(0, "Busy#0")});
    enterCity();
    closeAlerts();
    EXPECT_EQ(sent(1006), 1);
    EXPECT_EQ(sent(1005), 0);
    EXPECT_FALSE(city()->isPolling());

    server_.script(1006, cityState_.buildings());
    advance(30000);
    EXPECT_EQ(sent(1006), 1);
    advance(1200);
    EXPECT_EQ(sent(1006), 2);
    EXPECT_EQ(sent(1005), 1);
    EXPECT_TRUE(city()->isPolling());
    // The menu bar's head-up display from the summary.
    auto* stamina = dynamic_cast<LabelTTF*>(bar()->getChildByTag(RollMenuLayer::kTagStaminaLabel));
    ASSERT_NE(stamina, nullptr);
    EXPECT_EQ(stamina->getString(), "40/60");
    advance(31100);
    EXPECT_EQ(sent(1006), 2) << "one retry: the poll goes on with 1005";
    EXPECT_EQ(sent(1005), 2);
}

}  // namespace
}  // namespace city_test
