/*
 * Drives the storage window by touches and reads back what they caused. The touch helpers find a
 * node, work out its point in world space and tap there; the readers search the running scene, the
 * current toast or the request log afresh each time, so they keep no node between calls. Requests
 * and scripted answers go through the test server, and a test calls settle() between a press and
 * its checks so that the answers are handled. Setting up leaves the city open without alerts or
 * toast, and tearing down frees the window and the data holders, which would otherwise carry over
 * into the next test.
 */
#include "StorageFixture.h"

#include <algorithm>

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "CCKit/CCModalLayer.h"
#include "CCKit/CStringHTMLCache.h"
#include "StorageTestSupport.h"
#include "engine/base/Array.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/LabelProtocol.h"
#include "framework/TimerManager.h"
#include "game/GameUI/PotModel/PotModel.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/GemPotData.h"
#include "game/data/GeneralListData.h"
#include "game/data/PotData.h"
#include "game/data/SkillData.h"
#include "support/WireWriter.h"

using namespace engine;

namespace storage_test {

namespace {

// Adds a label's own text before those of its children, and appends to out without clearing it. A
// null node adds nothing, so callers may pass a search result unchecked.
void collectTexts(Node* node, std::vector<std::string>& out) {
    if (!node) return;
    if (auto* label = dynamic_cast<LabelProtocol*>(node)) out.push_back(label->getString());
    for (Node* child : each<Node>(node->getChildren())) collectTexts(child, out);
}

// Only direct children with a caption node count. They are ordered by rising y; std::sort is not
// stable, so buttons at the same height come in no fixed order and a test should not depend on it.
std::vector<CCButton*> captioned(Node* parent) {
    std::vector<CCButton*> out;
    if (!parent) return out;
    for (Node* child : each<Node>(parent->getChildren()))
        if (auto* b = dynamic_cast<CCButton*>(child); b && b->getChildByTag(CCButton::kTagCaption)) out.push_back(b);
    std::sort(out.begin(), out.end(),
              [](CCButton* a, CCButton* b) { return a->getPositionY() < b->getPositionY(); });
    return out;
}

}  // namespace

void StorageTest::SetUp() {
    CityTest::SetUp();
    // A fatal failure in the base's SetUp() only returns from that function, so it has to be asked
    // for here, or the city would be entered on a half-built fixture.
    if (HasFatalFailure()) return;
    // The game's launch starts the countdowns' clock.
    TimerManager::Instance()->startSchedule();
    enterCity();
    closeAlerts();
    dropToast();
}

void StorageTest::TearDown() {
    // Answers still on their way are handled while the window and the data holders exist; after
    // the frees below they would reach a fresh or missing object.
    settle();
    TabModelLayer::freeInstance();
    // One more frame runs before the timer manager and the data go, so that work the closed window
    // left for the next frame still finds them.
    Director::instance()->mainLoop(0.2f);
    TimerManager::purgeInstance();
    for (auto free : {&PotData::freeInstance, &GeneralListData::freeInstance, &SkillData::freeInstance,
                      &GemPotData::freeInstance})
        free();
    // Its textures belong to this test's context: a later test with a
    // context of its own would draw them as black boxes.
    CStringHTMLCache::purgeStringHTMLCache();
    CityTest::TearDown();
}

Node* StorageTest::openTab(int tab) {
    PotModel* window = PotModel::openStorage(tab);
    settle();
    return window->getShownLayer();
}

void StorageTest::tapMiddle(Node* node) {
    ASSERT_NE(node, nullptr);
    const Size s = node->getContentSize();
    // A button is touched at its own origin, other nodes at half their size: a cell of 60 x 80 at
    // its local point (30, 40).
    const Point at = dynamic_cast<CCButton*>(node) ? node->convertToWorldSpace(Point())
                                                   : node->convertToWorldSpace(Point(s.width / 2, s.height / 2));
    tap(at.x, at.y);
}

void StorageTest::tapCell(int index) {
    advance(350);  // a page turn the last touch began has ended
    Node* cell = showCell(shownGrid(topStorage()), index);
    ASSERT_NE(cell, nullptr) << "no cell " << index;
    tapMiddle(cell);
}

// A failed ASSERT in tapCell() ends only tapCell(), so the popup is checked here in either case.
void StorageTest::choose(int index) {
    tapCell(index);
    ASSERT_NE(popup(), nullptr) << "no popup for cell " << index;
}

void StorageTest::press(Node* parent, int tag) {
    CCButton* b = buttonWithTag(parent, tag);
    ASSERT_NE(b, nullptr) << "no button " << tag;
    // Moves the fake clock on by 300 ms, so that two presses in a row on the same button both
    // count.
    clock_.advanceMicros(300000);  // past every button's repeat guard
    tapMiddle(b);
}

// The id is matched with an & on both sides, and the query is wrapped in the same way, so it is
// found at the start or end too, and 100 does not match a request 1003. The log is read from its
// end, so the newest request wins.
std::string StorageTest::lastQuery(int actionId) const {
    const std::string key = "&ActionID=" + std::to_string(actionId) + "&";
    const auto log = requests();
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
        const size_t q = it->find('?');
        if (q == std::string::npos) continue;
        const std::string query = it->substr(q + 1);
        if (("&" + query + "&").find(key) != std::string::npos) return query;
    }
    return std::string();
}

// Decoding comes after the split, so an escaped & inside a value does not divide it: "%26%3D"
// becomes "&=". The first item with the key is used. A % without two characters after it is copied
// as it stands, and a + stays a +.
std::string StorageTest::item(const std::string& query, const std::string& key) {
    for (const auto& [k, v] : devserver::splitQuery(query)) {
        if (k != key) continue;
        std::string out;
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i] == '%' && i + 2 < v.size()) {
                out += static_cast<char>(std::stoi(v.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += v[i];
            }
        }
        return out;
    }
    return std::string();
}

// The body is the payload alone; replyBody() wraps it for the action id, which must fit in 16
// bits. An answer that reports an error is given to server_.script() directly instead.
void StorageTest::script(int actionId, const std::string& b) {
    server_.script(actionId, devserver::Reply{200, wire::replyBody(static_cast<int16_t>(actionId), b)});
}

void StorageTest::resetStorage() { resetWorld(); }

PotModel* StorageTest::topStorage() {
    return dynamic_cast<PotModel*>(topWindow());
}

std::vector<std::string> StorageTest::toastTexts() {
    std::vector<std::string> out;
    collectTexts(CCTipsLayer::current(), out);
    return out;
}

// Compares whole label texts, so a part of the message does not match.
bool StorageTest::toastSays(const std::string& text) {
    const auto all = toastTexts();
    return std::find(all.begin(), all.end(), text) != all.end();
}

void StorageTest::dropToast() {
    CCTipsLayer::freeInstance();
}

std::vector<CCAlertLayer*> StorageTest::alerts() {
    std::vector<CCAlertLayer*> out;
    for (Node* child : each<Node>(Director::instance()->getRunningScene()->getChildren()))
        if (auto* a = dynamic_cast<CCAlertLayer*>(child)) out.push_back(a);
    return out;
}

// The info popup sits inside a modal layer, one level deeper than the alerts, which are direct
// children of the scene.
ItemInfoLayer* StorageTest::popup() {
    ItemInfoLayer* found = nullptr;
    for (Node* child : each<Node>(Director::instance()->getRunningScene()->getChildren()))
        if (auto* modal = dynamic_cast<CCModalLayer*>(child))
            for (Node* inner : each<Node>(modal->getChildren()))
                if (auto* p = dynamic_cast<ItemInfoLayer*>(inner)) found = p;
    return found;
}

std::vector<int> StorageTest::buttonTags(Node* parent) {
    std::vector<int> out;
    for (CCButton* b : captioned(parent)) out.push_back(b->getTag());
    return out;
}

// A button whose caption is of another label class is left out here but not in buttonTags(), so
// the two lists need not match by index.
std::vector<std::string> StorageTest::buttonCaptions(Node* parent) {
    std::vector<std::string> out;
    for (CCButton* b : captioned(parent))
        if (auto* caption = dynamic_cast<CCLabelExtShadow*>(b->getChildByTag(CCButton::kTagCaption)))
            out.push_back(caption->getString());
    return out;
}

// Unlike the two lists above, this also finds buttons without a caption. The first direct child
// with the tag wins.
CCButton* StorageTest::buttonWithTag(Node* parent, int tag) {
    if (!parent) return nullptr;
    for (Node* child : each<Node>(parent->getChildren()))
        if (auto* b = dynamic_cast<CCButton*>(child); b && b->getTag() == tag) return b;
    return nullptr;
}

std::vector<std::string> StorageTest::texts(Node* node) {
    std::vector<std::string> out;
    collectTexts(node, out);
    return out;
}

bool StorageTest::hasText(Node* node, const std::string& text) {
    const auto all = texts(node);
    return std::find(all.begin(), all.end(), text) != all.end();
}

}  // namespace storage_test
