// Short and garbled answers read as zeros; touches while an answer is
// awaited go nowhere.
#include <gtest/gtest.h>

#include "CityTest.h"
#include "engine/core/Director.h"
#include "game/GameUI/EaglesShootingLayer/EaglesShootingLayer.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/RollMenuLayer/RollMenuLayer.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/MainCityData.h"
#include "game/data/SignInData.h"
#include "support/WireWriter.h"

using namespace engine;

namespace city_test {
namespace {

class BadInputTest : public CityTest {};

TEST_F(BadInputTest, ShortAnswersReadAsZerosAndEmpties) {
    enterCity();
    closeAlerts();
    const std::string cuts[] = {"", std::string(1, '\x01'), std::string(3, '\x7f'), std::string(7, '\xff')};
    for (const std::string& body : cuts) {
        SCOPED_TRACE(body.size());
        pushReply(1755, body);
        const SignInData* d = SignInData::instance();
        EXPECT_EQ(d->notice, "");
        EXPECT_LE(d->readyAt, 0);
        for (int id : {1751, 4005, 1774}) pushReply(id, body);
        // A garbled item count reads no more items than the body holds.
        wire::WireWriter w;
        w.u8(0).wstr("").i16(30000);
        pushReply(1751, w.bytes());
        settle();
    }
    // The city still answers (a garbled pending byte may have opened the
    // pick-a-card window meanwhile).
    TabModelLayer::freeInstance();
    MainCityData::freeInstance();
    MainCityScene::sendAction1005();
    settle();
    EXPECT_EQ(MainCityData::instance()->nickname, "Lord Aren");
}

TEST_F(BadInputTest, TapsWhileAnAnswerIsAwaitedOpenNothing) {
    enterCity();
    closeAlerts();
    MainCityScene::sendAction1005();  // with the waiting overlay
    tapNode(building(1));
    EXPECT_EQ(topWindow(), nullptr);
    settle();
    tapNode(building(1));
    EXPECT_NE(topWindow(), nullptr);
}

}  // namespace
}  // namespace city_test
