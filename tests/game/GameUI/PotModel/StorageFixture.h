#pragma once
// The storage window against the devserver's world on a fake clock: the
// world's tables in the holders, the placeholder pictures, the English
// texts, a logged-in session, the real dispatcher and a running scene.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/render/RenderFixture.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/GameState.h"
#include "tools/devserver/StorageState.h"
#include "tools/devserver/World.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine
class CCAlertLayer;
class CCButton;
class ItemInfoLayer;
class PotModel;
class TabModelLayer;

namespace storage_test {

class StorageTest : public render_test::RenderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Pumps until no transfer is in flight and the answers are handled.
    void settle();
    // Frames over ms of fake time (the server's clock moves along), then
    // settle.
    void advance(double ms);
    void tap(float x, float y);
    void tapNode(engine::Node* node);
    // Taps a popup's or alert's button by its tag (and waits out the
    // button's repeat guard first).
    void press(engine::Node* parent, int tag);

    // Requests the server got with this action id, and the raw query of
    // the last one (empty when none).
    int sent(int actionId) const;
    std::string lastQuery(int actionId) const;
    // A query item's value, percent-decoded ("" when absent).
    static std::string item(const std::string& query, const std::string& key);
    // A scripted answer (the devserver's own answer no longer comes).
    void script(int actionId, const std::string& body);
    void unscript() { server_.clear(); }

    static TabModelLayer* topWindow();
    static PotModel* topStorage();
    // The texts of the shown toast, or none.
    static std::vector<std::string> toastTexts();
    static bool toastSays(const std::string& text);
    static void dropToast();
    static std::vector<CCAlertLayer*> alerts();
    // The open info popup on the scene, or null.
    static ItemInfoLayer* popup();
    // Tags and captions of a node's buttons, lowest first.
    static std::vector<int> buttonTags(engine::Node* parent);
    static std::vector<std::string> buttonCaptions(engine::Node* parent);
    static CCButton* buttonWithTag(engine::Node* parent, int tag);
    // Every text of the labels below node, in tree order.
    static std::vector<std::string> texts(engine::Node* node);
    static bool hasText(engine::Node* node, const std::string& text);

    engine::FakeClock clock_;
    engine::ScopedClock scopedClock_{&clock_};
    devserver::World world_;
    devserver::GameState game_;
    devserver::StorageState storage_;
    devserver::DevServer server_;
    std::atomic<int64_t> serverSeconds_{0};
    engine::Scene* scene_ = nullptr;
};

}  // namespace storage_test
