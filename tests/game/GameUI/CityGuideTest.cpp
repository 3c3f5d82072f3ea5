// The city's tutorial steps drawn by the real overlay: the altar for guide
// 150, the whole window for guide 200, the campaign's row button for 110.
#include <gtest/gtest.h>

#include "CityTest.h"
#include "CCKit/CCButton.h"
#include "CCKit/CCListView.h"
#include "CCKit/UnTouchLayer.h"
#include "engine/base/Array.h"
#include "engine/core/Director.h"
#include "engine/render/NineSliceSprite.h"
#include "game/GameUI/ForceListModel/ForceListModel.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/RollMenuLayer/RollMenuLayer.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "support/WireWriter.h"

using namespace engine;

namespace city_test {
namespace {

constexpr int kAltar = 12;  // the building of type 118

class CityGuideTest : public CityTest {
protected:
    // The player's summary names guide id; the server answers a guide
    // report by naming next.
    void serve(short id, short next) {
        nlohmann::json summary = cityState_.summary();
        summary["guideId"] = id;
        server_.script(1005, {200, wire::replyBody(1005, devserver::GameState::summaryBody(summary))});
        server_.script(1071, {200, wire::replyBody(1071, wire::WireWriter().i16(next).wstr("").bytes())});
    }
    int reports(short id) const {
        int n = 0;
        for (const std::string& r : requests())
            n += r.find("ActionID=1071") != std::string::npos &&
                 r.find("NoviceGuideId=" + std::to_string(id) + "&") != std::string::npos;
        return n;
    }
    NewbieGuideLayer* guide() const { return NewbieGuideLayer::instance(); }
};

TEST_F(CityGuideTest, GuideOneFiftyPointsAtTheAltarAndHoldsTheCityStill) {
    serve(150, 160);
    enterCity();
    ASSERT_TRUE(guide()->checkGuideIndex(150, 1));
    EXPECT_EQ(reports(150), 1) << "its start is told";
    Node* altar = building(kAltar);
    ASSERT_NE(altar, nullptr);
    auto* view = dynamic_cast<CCListView*>(cityView());
    ASSERT_NE(view, nullptr);
    // Where the window shows the altar: the view's offset and the city's
    // place in its cell (10 points left) both count.
    EXPECT_EQ(guide()->getTargetCentre(), altar->convertToWorldSpaceAR(Point()));
    EXPECT_EQ(guide()->getTargetCentre(), view->getContentOffset() + altar->getPosition() + Point(-10, 0));
    EXPECT_EQ(guide()->getTargetSize(), altar->getContentSize());
    EXPECT_FALSE(view->getCanMove());
    // Another building is behind the mask: nothing opens.
    tapNode(building(7));
    EXPECT_EQ(topWindow(), nullptr);
    ASSERT_NE(guide()->getMask(), nullptr);
}

TEST_F(CityGuideTest, GuideTwoHundredOpensTheWholeWindowAndEndsAtTheFirstTouch) {
    serve(200, 210);
    enterCity();
    ASSERT_TRUE(guide()->checkGuideIndex(200, 1));
    ASSERT_NE(guide()->getTargetFrame(), nullptr);
    EXPECT_FALSE(guide()->getTargetFrame()->isVisible());
    tap(240, 160);
    EXPECT_EQ(guide()->getMask(), nullptr);
    settle();
    EXPECT_EQ(reports(200), 2) << "start and end";
    EXPECT_EQ(guide()->getNoveiceGuideId(), 210);
    EXPECT_EQ(guide()->getSmallStep(), 0);
}

TEST_F(CityGuideTest, GuideOneTenPointsAtTheCampaignsRowButton) {
    serve(110, 120);
    enterCity();
    ASSERT_TRUE(guide()->checkGuideIndex(110, 1));
    RollMenuLayer* menu = bar();
    ASSERT_NE(menu, nullptr);
    CCButton* campaign = nullptr;
    for (unsigned i = 0; i < menu->getRowButtons()->count(); ++i)
        if (auto* b = dynamic_cast<CCButton*>(menu->getRowButtons()->objectAtIndex(i));
            b && b->getTag() == RollMenuLayer::kTagRowBase + 3)
            campaign = b;
    ASSERT_NE(campaign, nullptr);
    EXPECT_EQ(guide()->getTargetCentre(), campaign->getPosition());
    EXPECT_EQ(guide()->getTargetSize(), campaign->getContentSize());
    // A touch beside it is blocked; one on it opens the campaign.
    const Point at = campaign->convertToWorldSpaceAR(Point());
    tap(at.x, at.y + campaign->getContentSize().height);
    EXPECT_EQ(topWindow(), nullptr);
    advance(300);
    tap(at.x, at.y);
    settle();
    EXPECT_NE(dynamic_cast<ForceListModel*>(topWindow()), nullptr);
}

}  // namespace
}  // namespace city_test
