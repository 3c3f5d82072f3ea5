/*
 * Drives the windows through touches and reads back what they show and what they sent. SetUp
 * starts the countdowns and, unless the fixture declines, enters the city; TearDown frees the
 * timers and the shared data holders so that no state reaches the next test. The tap helpers turn
 * a node's own point into a world point, while the text and picture helpers walk the node tree
 * without changing it. The request helpers search the devserver's log, and answer() replaces a
 * handler there until restoreWorld() installs the world's states again.
 */
#include "RewardWindowTest.h"

#include "CCKit/CCLabelExtShadow.h"
#include "engine/gl/TextureCache.h"
#include "engine/label/LabelTTF.h"
#include "framework/TimerManager.h"
#include "engine/render/Sprite.h"
#include "engine/support/FileUtils.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/ActivitiesData.h"
#include "game/data/BattleData.h"
#include "game/data/ChampionLuckyData.h"
#include "game/data/ChampionShipData.h"
#include "game/data/CollectData.h"
#include "game/data/CollectItemData.h"
#include "game/data/DelicacyData.h"
#include "game/data/GemStoreData.h"
#include "game/data/PawnData.h"
#include "game/data/ShopData.h"
#include "game/data/SignInSurpriseData.h"
#include "game/data/SkillSynData.h"
#include "game/data/SpiritShopData.h"
#include "game/GameUI/common/CCTipsLayer.h"
#include "support/WireWriter.h"
#include "tools/devserver/DevServer.h"

using namespace engine;

namespace reward_test {

void RewardWindowTest::SetUp() {
    CityTest::SetUp();
    // Countdowns count, as after the application's start.
    TimerManager::Instance()->startSchedule();
    // The countdowns are started before this return, so a fixture that enters the city itself has
    // them too.
    if (HasFatalFailure() || !entersCity()) return;
    enterCity();
    closeAlerts();
}

void RewardWindowTest::TearDown() {
    CityTest::TearDown();
    TimerManager::purgeInstance();
    // The holders these windows read or fill, fresh for the next test.
    for (auto free : {&ActivitiesData::freeInstance, &BattleData::freeInstance, &ChampionLuckyData::freeInstance,
                      &ChampionShipData::freeInstance, &CollectData::freeInstance, &CollectItemData::freeInstance,
                      &DelicacyData::freeInstance, &GemStoreData::freeInstance, &PawnData::freeInstance,
                      &ShopData::freeInstance, &SignInSurpriseData::freeInstance, &SkillSynData::freeInstance,
                      &SpiritShopData::freeInstance})
        free();
}

void RewardWindowTest::tapCentre(Node* node) {
    ASSERT_NE(node, nullptr);
    const Size s = node->getContentSize();
    // The point is measured from the box's lower left corner: a 40 x 20 node is touched at (20,
    // 10).
    const Point at = node->convertToWorldSpace(Point(s.width / 2, s.height / 2));
    tap(at.x, at.y);
}

void RewardWindowTest::tapButton(Node* button) {
    ASSERT_NE(button, nullptr);
    // A button's origin is already its centre; half its size added here would move the touch to
    // its corner.
    const Point at = button->convertToWorldSpace(Point());
    tap(at.x, at.y);
}

void RewardWindowTest::showTab(TabModelLayer* window, int index) {
    ASSERT_NE(window, nullptr);
    SingleScrollLayer* strip = window->getTabSingleScroll();
    ASSERT_NE(strip, nullptr);
    // The strip must hold the index before the click, which passes only the strip.
    strip->setSelectIndex(index);
    window->singleScrollClick(strip);
    settle();
}

Node* RewardWindowTest::findTag(Node* root, int tag) {
    if (!root) return nullptr;
    if (root->getTag() == tag) return root;
    // A whole subtree is searched before the next sibling, so with a repeated tag a deep node in
    // an earlier branch wins over a shallow one in a later branch.
    for (Node* child : each<Node>(root->getChildren()))
        if (Node* found = findTag(child, tag)) return found;
    return nullptr;
}

std::string RewardWindowTest::textOf(Node* node) {
    if (auto* l = dynamic_cast<LabelTTF*>(node)) return l->getString();
    if (auto* s = dynamic_cast<CCLabelExtShadow*>(node)) return s->getString();
    return "";
}

std::vector<std::string> RewardWindowTest::textsBelow(Node* root) {
    std::vector<std::string> texts;
    if (!root) return texts;
    if (dynamic_cast<LabelTTF*>(root) || dynamic_cast<CCLabelExtShadow*>(root)) {
        // A label with an empty string still adds an entry, so the list's size counts labels, not
        // visible texts.
        texts.push_back(textOf(root));
        if (dynamic_cast<CCLabelExtShadow*>(root)) return texts;  // its copies are labels too
    }
    for (Node* child : each<Node>(root->getChildren()))
        for (std::string& t : textsBelow(child)) texts.push_back(std::move(t));
    return texts;
}

bool RewardWindowTest::hasText(Node* root, const std::string& text) {
    for (const std::string& t : textsBelow(root))
        if (t == text) return true;
    return false;
}

bool RewardWindowTest::showsPicture(Node* node, const char* base) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    const std::string path = FileUtils::shared().fullPathForFilename(FIT_STR(base, "png"));
    // Compares texture pointers, relying on the cache to give one texture per path. The check for
    // a texture comes first, so a sprite without one does not match a picture that failed to load.
    return sprite && sprite->getTexture() && sprite->getTexture() == gl::TextureCache::shared().addImage(path);
}

std::string RewardWindowTest::toastText() {
    // Without a toast the root is null and the list comes back empty.
    const std::vector<std::string> texts = textsBelow(CCTipsLayer::current());
    return texts.empty() ? "" : texts.front();
}

std::string RewardWindowTest::lastRequest(int actionId) const {
    // The closing "&" keeps an id from matching a longer one: 500 does not find "ActionID=5001&".
    // It also means the id must not be the last item of the query.
    const std::string item = "ActionID=" + std::to_string(actionId) + "&";
    std::string last;
    for (const std::string& r : server_.requests()) {
        const size_t q = r.find('?');
        if (q == std::string::npos) continue;
        const std::string query = r.substr(q + 1);
        // The item counts at the start of the query or after an "&", so a longer key with the same
        // ending does not match. Later requests overwrite earlier ones.
        if (query.compare(0, item.size(), item) == 0 || query.find("&" + item) != std::string::npos) last = query;
    }
    return last;
}

std::string RewardWindowTest::valueOf(int actionId, const std::string& key) const {
    for (const auto& [k, v] : devserver::splitQuery(lastRequest(actionId)))
        if (k == key) return v;
    return "";
}

void RewardWindowTest::answer(int id, const std::string& body) {
    const devserver::Reply reply{200, wire::replyBody(static_cast<int16_t>(id), body)};
    // The reply is captured by copy because the handler runs long after this call has returned.
    server_.setHandler(id, [reply](const devserver::Request&) { return reply; });
}

void RewardWindowTest::restoreWorld() {
    cityState_.install(server_);
    rewardState_.install(server_);
    shopState_.install(server_);
}

}  // namespace reward_test
