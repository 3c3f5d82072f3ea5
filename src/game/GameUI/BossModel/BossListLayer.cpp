/*
 * Asks for the boss list with Action3510 on entry, on a return to the tab and when a countdown
 * ends, then rebuilds the page from BossData once the reply passes the gate. With bosses it fills
 * the list, one row each; without, it lays a hint page over the layer with buttons to two other
 * modules. Row buttons carry the index of their boss as tag, so the rows and BossData must stay in
 * step. The strength panel helpers here serve the single-boss screen too.
 */
#include "game/GameUI/BossModel/BossListLayer.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/BossModel/BossChallengeLayer.h"
#include "game/GameUI/BossModel/BossRewardLayer.h"
#include "game/GameUI/MainCityScene/MainCityScene.h"
#include "game/GameUI/common/BarFill.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/TabLayerRegistry.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/BossData.h"
#include "game/data/MainCityData.h"
#include "game/data/RmsBossData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

// Values of byte1 that a row button acts on: 1 opens the challenge screen and 2 the reward window;
// with any other value a press does nothing.
constexpr int kStateChallenge = 1;
constexpr int kStateReward = 2;
constexpr ccColor3B kHintYellow{255, 255, 0};

// The index comes from a button's tag, so it is checked against the present list; null means that
// there is no such boss.
const BossInfo* bossAt(int i) {
    const std::vector<BossInfo>& bosses = BossData::instance()->bosses;
    return i >= 0 && i < static_cast<int>(bosses.size()) ? &bosses[static_cast<size_t>(i)] : nullptr;
}

// The fill of a bar at its origin: a stretched box when wider than the
// picture, else the picture cut to the width.
Node* fillOf(const char* base, float width, float height) {
    Sprite* plain = picture(base);
    // With a picture 30 wide, a fill of 100 becomes a stretched box, while a fill of 12 shows the
    // first 12 of the picture. A missing picture gives null, which the caller has to check.
    if (plain && width > plain->getContentSize().width) return addBox(nullptr, base, Size(width, height), {Point(), {0, 0}});
    if (plain) {
        plain->setTextureRect(Rect(0, 0, width, height));
        plain->setAnchorPoint(Point(0, 0));
    }
    return plain;
}

}  // namespace

// Returns the label still empty, for showStrengthOn to fill, or null when the panel picture is
// missing; callers keep that null and showStrengthOn accepts it.
LabelTTF* addStrengthPanel(Node* parent, Object* target, ObjectSelector buy, int z) {
    Sprite* panel = addPicture(parent, "1352", {Point(370, 300), {0.5f, 0.5f}, z});
    if (!panel) return nullptr;
    const Size s = panel->getContentSize();
    addPicture(panel, "9106", {Point(0, s.height / 2), {0.5f, 0.5f}, 1});
    // A button without pictures, as large as the panel and above its label, makes the whole panel
    // open the purchase.
    if (CCButton* area = getButton(target, buy, nullptr, nullptr, nullptr, nullptr, nullptr, -129, "STLiti", 16, false)) {
        area->setContentSize(s);
        area->setPosition(s.width / 2, s.height / 2);
        panel->addChild(area, 3);
    }
    return addLabel(panel, "", "Arial", 10, kWhite, {Point(s.width / 2, s.height / 2), {0.5f, 0.5f}, 2});
}

// Shows what MainCityData holds, so new points must be stored there before the call.
void showStrengthOn(LabelTTF* label) {
    const MainCityData* city = MainCityData::instance();
    if (label) label->setString(strFormat("%d/%d", city->challengePoints, city->challengePointsMax).c_str());
}

bool BossListLayer::init() {
    if (!Layer::init()) return false;
    initTable();
    return true;
}

void BossListLayer::initTable() {
    const Size win = Director::instance()->getWinSize();
    addBox(this, "1010", Size(win.width - 2, 280), {Point(win.width / 2, 142)});
    strength_ = addStrengthPanel(this, this, sel(&BossListLayer::buyBtnCallBack), 99);
    coolDown_ = addLabel(this, strFormatChecked(CCLocalizedString("COLDTIME_WITH_VALUE"), 0, 0), "Arial", 12, kWhite,
                         {Point(win.width / 2, 16), {0.5f, 0.5f}, 900});
    list_ = CCMyListView::create(nullptr, Size(440, 232), 3, nullptr);
    if (list_) {
        // Anchored at its top centre, the list hangs from y 264 down to 32.
        list_->setAnchorPoint(Point(0.5f, 1));
        list_->setPosition(win.width / 2, 264);
        addChild(list_, 1);
    }
}

void BossListLayer::onEnter() {
    Layer::onEnter();
    IntoDealNetCommand();
    sendBosses();
}

void BossListLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void BossListLayer::tabShown(TabModelLayer*, int) {
    // The first showing asked on entry; every revisit asks again.
    if (shownBefore_) sendBosses();
    shownBefore_ = true;
}

void BossListLayer::sendBosses() {
    // All requests for the list go through the gate, which cmdHandle then consults before it loads
    // a 3510 reply.
    gate_.send([] { GameAction::Instance()->Action3510(); });
}

void BossListLayer::cmdHandle(ByteArray* reply) {
    // A list under another window or tab hears nothing.
    if (!ReplyGate::isShown(this)) return;
    // Placed after the shown test on purpose: the single-boss screen has a purchase of its own,
    // and a covered list must not take the reply meant for it.
    if (purchase_.hear(reply)) return;
    if (reply->cmd == StrengthPurchase::kReply) return;
    if (gate_.hear(reply) && reply->cmd == 3510) load();
}

void BossListLayer::buyBtnCallBack(Object*) { purchase_.ask(); }

void BossListLayer::btnCallBack(Object* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    const BossInfo* boss = node ? bossAt(node->getTag()) : nullptr;
    if (!boss) return;
    // Copied because boss points into BossData's vector, whose contents a later reply can replace.
    const std::string guid = boss->text1;
    if (boss->byte1 == kStateChallenge) BossChallengeLayer::create(guid);
    else if (boss->byte1 == kStateReward) BossRewardLayer::create(guid);
}

void BossListLayer::goBtnCallBack(Object* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return;
    // Read before the window closes, since the button that sent the press goes with it.
    const int module = node->getTag();
    // Closing the window can release this layer while its own callback is still running.
    RetainGuard<BossListLayer> keep(this);
    // Under a parent of another type nothing is closed, but the module still opens.
    if (auto* window = dynamic_cast<TabModelLayer*>(getParent())) window->closeModalLayer(true, true);
    MainCityScene::openModelByModelId(static_cast<unsigned>(module));
}

// A row's timer ran out, so the boss may have changed state; the whole list is asked for again
// instead of patching the row.
void BossListLayer::timerEnd(CCTimerLabel*) { sendBosses(); }

void BossListLayer::showStrength() { showStrengthOn(strength_); }

void BossListLayer::load() {
    const BossData* data = BossData::instance();
    MainCityData* city = MainCityData::instance();
    city->challengePoints = data->int1;
    city->challengePointsMax = data->int2;
    showStrength();
    if (coolDown_) {
        // The label's tag is the counter: it holds the seconds left, and timeCallBack counts it
        // down.
        coolDown_->setTag(data->int3);
        if (data->int3 > 0) {
            // Stops a countdown left from an earlier reply, so that the new one starts with a full
            // second and its own number of ticks.
            unschedule(sel(&BossListLayer::timeCallBack));
            // With 3 seconds the ticks find 3, 2, 1 and 0, and the fourth one asks for the list.
            // The repeat count of 3 therefore has to mean three calls after the first.
            schedule(sel(&BossListLayer::timeCallBack), 1.0f, static_cast<unsigned>(data->int3), 0);
        }
    }
    // Taken away before either branch, so repeated empty replies do not stack hint pages and a
    // filled list is not hidden by an old one.
    removeChildByTag(kTagNoBoss, true);
    if (data->bosses.empty()) {
        if (list_) {
            // Rows from an earlier reply would otherwise remain under the hint page, with their
            // timers.
            list_->removeAllCell();
            list_->redrawList();
        }
        loadNoneBoss();
    } else {
        loadTable();
    }
}

void BossListLayer::timeCallBack(float) {
    if (!coolDown_) return;
    const int s = coolDown_->getTag();
    // 125 seconds are passed on as 2 and 5.
    coolDown_->setString(strFormatChecked(CCLocalizedString("COLDTIME_WITH_VALUE"), s / 60, s % 60).c_str());
    coolDown_->setTag(s - 1);
    // Tests the value read at the start, not the lowered tag, so zero is shown before the new
    // request goes out.
    if (s <= 0) {
        unschedule(sel(&BossListLayer::timeCallBack));
        sendBosses();
    }
}

void BossListLayer::loadNoneBoss() {
    const Size win = Director::instance()->getWinSize();
    // Everything hangs on one node, so load can remove the page by its single tag.
    Node* page = Node::create();
    addBox(page, "j10063", Size(win.width - 4, 278), {Point(win.width / 2, 140)});
    addBox(page, "7022", Size(win.width, 40), {Point(win.width / 2, 300)});
    const struct {
        float length;
        Point at;
        float rotation;
    } edges[] = {{win.height, Point(0, win.height / 2), 180},
                 {win.height, Point(480, win.height / 2), 0},
                 {win.width, Point(win.width / 2, 0), 90},
                 {win.width, Point(win.width / 2, win.height), -90}};
    // The strips are built upright, 2 wide and as tall as their edge is long; a turn of 90 degrees
    // lays them along the top and bottom.
    for (const auto& e : edges)
        if (Node* strip = addBox(page, "7023", Size(2, e.length), {e.at})) strip->setRotation(e.rotation);
    addShadowLabel(page, CCLocalizedString("HOPE_TO_MEET_BOSS_BY_GOORDEAL"), "Arial", 20, kHintYellow, kBlack,
                   {Point(win.width / 2, 220)});
    addShadowLabel(page, CCLocalizedString("HOPE_TO_MEET_BOSS_BY_ADD_FRIEND"), "Arial", 20, kHintYellow, kBlack,
                   {Point(win.width / 2, 120)});
    // Each button stands 40 below its hint, 180 under 220 and 80 under 120, and carries the module
    // number that goBtnCallBack reads from its tag.
    for (const auto& [module, y] : {std::pair{kModuleAdventure, 180.0f}, std::pair{kModuleFriends, 80.0f}}) {
        if (CCButton* go = captionButton(this, sel(&BossListLayer::goBtnCallBack), "GO_TO_MODEL_RIGHT_NOW", "20311",
                                         "20312", nullptr, 20)) {
            go->setPosition(win.width / 2, y);
            page->addChild(go, 1, module);
        }
    }
    // Depth 50 covers the list at 1 but leaves the strength panel at 99 and the countdown at 900
    // visible.
    addChild(page, 50, kTagNoBoss);
}

void BossListLayer::loadTable() {
    if (!list_) return;
    list_->removeAllCell();
    const Size cellSize = list_->getSizeOfCell();
    const std::vector<BossInfo>& bosses = BossData::instance()->bosses;
    for (size_t i = 0; i < bosses.size(); ++i) {
        const BossInfo& b = bosses[i];
        auto* cell = new CCMyListViewCell();
        cell->init();
        cell->setContentSize(cellSize);
        const float mid = cellSize.height / 2;
        addBox(cell, "3006", cellSize, {Point(cellSize.width / 2, mid)});
        if (Sprite* head = getHeadCCSprite(b.text3.c_str(), 0, true, 4, 0)) {
            head->setPosition(40, mid);
            cell->addChild(head, 1);
        }
        addLabel(cell, b.text4, "Arial", 14, kWhite, {Point(40, 16), {0.5f, 0.5f}, 2});
        addBox(cell, "1921", Size(kBarWidth, 20), {Point(80, 46), {0, 0}, 1});
        // The last two arguments add up to kBarWidth, the width of the frame just drawn.
        const float fill = barFill(b.int1, b.int2, kBarWidth - kBarBase, kBarBase);
        if (Node* bar = fillOf("1922", fill, 20)) {
            bar->setPosition(80, 46);
            cell->addChild(bar, 2, 1922);
        }
        addLabel(cell, strFormatChecked(CCLocalizedString("STRENGTH_WITH_VALUE"), b.int1, b.int2), "Arial", 12,
                 kWhite, {Point(200, 56), {0.5f, 0.5f}, 3});
        addLabel(cell, b.text2, "Arial", 12, kWhite, {Point(80, 36), {0, 0.5f}, 3});
        // Rows without time left get no timer. The others report to timerEnd, which renews the
        // list.
        if (b.int3 > 0) {
            if (CCTimerLabel* timer = CCTimerLabel::initTimerLabel(kTagRowTimerBase + static_cast<int>(i))) {
                timer->setUseColor(kBlack);
                timer->setDelegate(this);
                timer->startTimer(b.int3);
                timer->setAnchorPoint(Point(1, 0.5f));
                timer->setPosition(300, 36);
                cell->addChild(timer, 3, kTagRowTimerBase + static_cast<int>(i));
            }
        }
        // Name and level come from the static boss table; an unknown id leaves the row without
        // them.
        if (const RmsBossInfo* info = RmsBossData::instance()->getRmsBossInfoById(b.short1)) {
            addLabel(cell, info->text1, "Arial", 12, kWhite, {Point(80, 20), {0, 0.5f}, 3});
            addLabel(cell, strFormat("LV  %d", info->short1), "Arial", 12, kWhite, {Point(200, 20), {0, 0.5f}, 3});
        }
        // The title follows the same states that btnCallBack tests, so the two must be changed
        // together. Other states pass a null title.
        const char* title = b.byte1 == kStateChallenge ? "CHALLENGE" : b.byte1 == kStateReward ? "ACTIVITY_REWARDS_GET" : nullptr;
        if (CCButton* go = captionButton(this, sel(&BossListLayer::btnCallBack), title)) {
            go->setPosition(380, mid);
            // The tag is the index that bossAt looks up when the button is pressed.
            cell->addChild(go, 4, static_cast<int>(i));
        }
        list_->addCell(cell);
    }
    list_->redrawList();
}

// The boss window's list tab, also the adventure's.
Node* makeBossListTab(TabModelLayer*, int) { return BossListLayer::create(); }
