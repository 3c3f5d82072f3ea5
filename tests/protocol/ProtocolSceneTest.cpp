/*
 * Builds and takes down the scene the protocol tests run on, and gives them ways to act on it and
 * to read the result. pushReply and pushError only queue a command in the network service; it is
 * delivered when frames run, usually through advance. tap sends a touch through the director, and
 * alerts and captions read the scene tree afterwards. The dispatcher, overlays and controller are
 * singletons shared by the whole process, so TearDown frees them before the next test.
 */
#include "ProtocolSceneTest.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/Director.h"
#include "engine/support/FileUtils.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/protocol/ActionLoadLayer.h"
#include "game/protocol/AppDatarecive.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"
#include "net/NetService.h"

using namespace engine;

namespace protocol_test {

bool TouchProbe::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    return true;
}

void TouchProbe::registerWithTouchDispatcher() {
    Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

void ProtocolSceneTest::SetUp() {
    // The request builder's configuration stays findable for later tests.
    savedPaths_ = FileUtils::shared().getSearchPaths();
    RenderTest::SetUp();
    for (const std::string& path : savedPaths_) FileUtils::shared().addSearchPath(path);
    writePicture("23101@2x.png", 200, 120, render_test::kWhite);
    writePicture("20305@2x.png", 60, 24, render_test::kWhite);
    writePicture("20306@2x.png", 60, 24, render_test::kWhite);
    // tap relies on the height of 320 when it turns y around.
    Director::instance()->setFrameSize(480, 320);
    scene_ = Scene::create();
    Director::instance()->runWithScene(scene_);
    probe_ = TouchProbe::create();
    scene_->addChild(probe_);
    // A frame of zero length lets the director take up the scene before the dispatcher is created.
    Director::instance()->mainLoop(0);
    AppDatarecive::instance();
}

void ProtocolSceneTest::TearDown() {
    AppDatarecive::freeInstance();
    GameAction::setOverlayHook(nullptr);
    // The flag lives in a singleton; left at false by one test, it would hold back the overlay for
    // the first request of the next.
    GameAction::Instance()->setIsAction(true);
    ActionLoadLayer::freeInstance();
    SceneControl::freeInstance();
    CCTipsLayer::freeInstance();
    NewbieGuideLayer::freeInstance();
    NetService::purgeInstance();
    RenderTest::TearDown();
    FileUtils::shared().setSearchPaths(savedPaths_);
}

// advance(250) runs frames of 100, 100 and 50 ms, and advance(0) runs none. The clock moves before
// each frame, so code that reads the time inside the frame agrees with the step passed to mainLoop
// in seconds.
void ProtocolSceneTest::advance(double ms) {
    while (ms > 0) {
        const double step = std::min(ms, 100.0);
        clock_.advanceMicros(static_cast<int64_t>(step * 1000));
        Director::instance()->mainLoop(static_cast<float>(step / 1000));
        ms -= step;
    }
}

// y counts from the bottom, while the touch calls take it from the top: tap(10, 20) sends y = 300.
// Begin and end follow each other with no frame between them.
void ProtocolSceneTest::tap(float x, float y) {
    const int ids[] = {0};
    const float xs[] = {x};
    const float ys[] = {320 - y};
    Director::instance()->handleTouchesBegin(1, ids, xs, ys);
    Director::instance()->handleTouchesEnd(1, ids, xs, ys);
}

void ProtocolSceneTest::pushReply(int id, const std::string& body) {
    NetService::Instance()->pushCmd(body.data(), static_cast<int>(body.size()), id, 1, -1, id >= 1 ? 1 : 0);
}

void ProtocolSceneTest::pushError(int id, const std::string& text) {
    ByteArray wire;
    wire.write_wstring(text);
    NetService::Instance()->pushCmd(wire.rd_ptr(), wire.length(), id, 1, -1, 0);
}

std::vector<CCAlertLayer*> ProtocolSceneTest::alerts() {
    std::vector<CCAlertLayer*> out;
    Scene* scene = Director::instance()->getRunningScene();
    if (!scene) return out;
    // Looks at direct children only; an alert deeper in the tree is not listed.
    for (Node* child : each<Node>(scene->getChildren()))
        if (auto* alert = dynamic_cast<CCAlertLayer*>(child)) out.push_back(alert);
    return out;
}

std::vector<std::string> ProtocolSceneTest::captions(CCAlertLayer* alert) {
    std::vector<CCButton*> buttons;
    for (Node* child : each<Node>(alert->getChildren()))
        if (auto* button = dynamic_cast<CCButton*>(child)) buttons.push_back(button);
    // Child order need not match the places on the screen, so the buttons are sorted by x.
    std::sort(buttons.begin(), buttons.end(),
              [](CCButton* a, CCButton* b) { return a->getPosition().x < b->getPosition().x; });
    std::vector<std::string> out;
    for (CCButton* button : buttons) {
        auto* title = dynamic_cast<CCLabelExtShadow*>(button->getChildByTag(CCButton::kTagCaption));
        // A button without such a caption still adds an empty string, which keeps the indexes in
        // step with the buttons.
        out.push_back(title ? title->getString() : "");
    }
    return out;
}

}  // namespace protocol_test
