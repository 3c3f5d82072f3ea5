/*
 * Opens a window for one boss, asks the server for its state with Action3511 on entering, and
 * redraws both halves from BossChallengeData when reply 3511 passes the gate. The challenge button
 * opens a formation editor, whose 1405 reply leads to the battle scene or, when refused, to a
 * fresh request. The end of a cool-down also asks again instead of changing the buttons locally.
 * The timer and the editor call back through raw pointers, so both have to be detached before this
 * layer goes.
 */
#include "game/GameUI/BossModel/BossChallengeLayer.h"

#include <cstdlib>

#include "CCKit/CCButton.h"
#include "CCKit/CCClipLayer.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/core/Director.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/BossModel/BossRewardLayer.h"
#include "game/GameUI/HeroModel/EmbattleModel.h"
#include "game/GameUI/HeroModel/EmbattleOperate.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/BarFill.h"
#include "game/GameUI/common/BossWindowFrame.h"
#include "game/GameUI/common/CCMyListView.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/HeroCardLayer.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/BattleData.h"
#include "game/data/BossChallengeData.h"
#include "game/data/MainCityData.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RmsBossData.h"
#include "game/data/StaticData.h"
#include "game/protocol/GameAction.h"
#include "net/ByteArray.h"

using namespace engine;
using namespace window_parts;

namespace {

constexpr ccColor3B kCoolDownColour{255, 0, 255};
constexpr ccColor3B kBonusYellow{255, 255, 0};

}  // namespace

// A separate delegate keeps the editor's closing apart from tabModalLayerWillClose, which the
// layer itself implements for its own window.
void BossChallengeLayer::EditorWatch::tabModalLayerCloseBack() {
    if (owner) owner->dropEditor();
}

// Gives null when Layer::init fails. That happens before the window is opened, so the delete has
// nothing else to undo.
BossChallengeLayer* BossChallengeLayer::create(const std::string& guid) {
    auto* layer = new BossChallengeLayer();
    if (!layer->initWithGuid(guid)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The timer points to this layer and the editor to watch_, a member of it; both links must be cut
// before the memory goes.
BossChallengeLayer::~BossChallengeLayer() {
    dropCoolDown();
    dropEditor();
}

// The delegate is cleared first so that stopping the timer cannot call timerEnd. The label is not
// retained here, so removing it from its button may free it, and nothing may use it after that
// step.
void BossChallengeLayer::dropCoolDown() {
    if (!coolDown_) return;
    coolDown_->setDelegate(nullptr);
    coolDown_->stopTimer();
    coolDown_->removeFromParent();
    coolDown_ = nullptr;
}

// Releases the reference taken in btnCallBack. The delegate is cleared only if it is still watch_,
// so one set by other code stays. Calling this again is a no-op, as the close callback,
// fightResult and the destructor can all come here.
void BossChallengeLayer::dropEditor() {
    if (!editor_) return;
    if (editor_->getDelegate() == &watch_) editor_->setDelegate(nullptr);
    editor_->release();
    editor_ = nullptr;
}

bool BossChallengeLayer::initWithGuid(const std::string& guid) {
    if (!Layer::init()) return false;
    guid_ = guid;
    watch_.owner = this;
    window_ = boss_window::openWindow(this, this);
    strength_ = addStrengthPanel(this, this, sel(&BossChallengeLayer::buyBtnCallBack), 0);
    initLeft();
    initRight();
    return true;
}

void BossChallengeLayer::initLeft() { hurtList_ = boss_window::addHurtList(this); }

void BossChallengeLayer::initRight() {
    addBox(this, "1009", Size(256, 270), {Point(220, 6), {0, 0}});
    cost_ = addLabel(this, strFormatChecked(CCLocalizedString("CHALLENGE_USE_STRENGTH_WITH_VALUE"), 0), "Arial", 12,
                     kWhite, {Point(240, 250), {0, 0}, 1});
    // What a reply changes on the right goes into this node, so loadRight can empty it at one
    // stroke while the box and the cost label, children of the layer, stay.
    right_ = Node::create();
    right_->setContentSize(Size(240, 250));
    right_->setAnchorPoint(Point(0, 0));
    right_->setPosition(230, 4);
    addChild(right_, 1);
}

void BossChallengeLayer::onEnter() {
    Layer::onEnter();
    // Joining command handling comes before the request, so the reply finds this layer listening.
    IntoDealNetCommand();
    sendScreen();
}

void BossChallengeLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void BossChallengeLayer::sendScreen() {
    const std::string guid = guid_;
    // The lambda refers to the local guid, so it must have run by the time this method returns.
    gate_.send([&] { GameAction::Instance()->Action3511(guid.c_str()); });
}

void BossChallengeLayer::cmdHandle(ByteArray* reply) {
    // The fight is the answer to the editor this screen opened; it comes
    // while the editor covers this screen.
    if (reply->cmd == 1405) {
        if (editor_) fightResult();
        return;
    }
    if (purchase_.hear(reply)) return;
    // A purchase reply that purchase_ did not take stops here and does not reach the screen's
    // gate.
    if (reply->cmd == StrengthPurchase::kReply) return;
    // The gate hears the remaining replies whatever their number, so its test must stay in front
    // of the check for 3511.
    if (gate_.hear(reply) && reply->cmd == 3511) {
        loadLeft();
        loadRight();
    }
}

void BossChallengeLayer::fightResult() {
    // Closing the window below can drop the last other reference to this layer, while the method
    // still has steps to run.
    RetainGuard<BossChallengeLayer> keep(this);
    // Dropped before the result is looked at, because btnCallBack ignores the challenge button
    // while editor_ is set; after a refusal the player can then try again.
    dropEditor();
    const BattleData* fight = BattleData::instance();
    if (fight->result != 0) {
        // A refused attack starts no battle; the editor closes by itself.
        toast(fight->message.empty() ? CCLocalizedString("REPLY_INCOMPLETE") : fight->message);
        sendScreen();
        return;
    }
    // Grade 5 or lower closes this window and opens the reward window; grade 6 keeps this screen
    // and asks for its new state. Both paths go on to the battle scene.
    if (fight->grade > kMaxKillGrade) {
        sendScreen();
    } else if (window_) {
        // This window lies under the editor: only it goes; the reward window
        // is the one on screen when the battle returns.
        TabModelLayer* window = window_;
        // Without this, closing would run tabModalLayerWillClose and send a request for the boss
        // list in the middle of the move to the battle.
        window->setDelegate(nullptr);
        window->closeModalLayer(true, true);
        BossRewardLayer::create(guid_);
    }
    StaticData::instance()->battleType = kBattleType;
    SceneControl::instance()->changeLayer(1);
}

void BossChallengeLayer::btnCallBack(Object* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return;
    if (node->getTag() == kTagSpeedUp) {
        if (coolDown_) coolDown_->addspeedEvnet(sender);
        return;
    }
    // One editor at a time: a second press while the first is held does nothing.
    if (node->getTag() != kTagChallenge || editor_) return;
    auto* editor = new EmbattleModel();
    // The operation, guid and boss id are set before init so that it can build the editor from
    // them. The boss id is the short3 that loadRight uses for the card.
    editor->setEmBattleOp(kEmBattleBoss);
    editor->setManageGuid(guid_);
    editor->setOperType(1);
    editor->setBossId(BossChallengeData::instance()->short3);
    editor->init();
    editor->setTabIndex(0, Point(), 0, false);
    editor_ = editor;
    // Our own reference keeps editor_ valid until dropEditor, even if the window closes by itself
    // first.
    editor_->retain();
    editor_->setDelegate(&watch_);
}

void BossChallengeLayer::buyBtnCallBack(Object*) { purchase_.ask(); }

// The label is calling us, so it is only forgotten, not removed. It stays on the challenge button
// until the next loadRight empties right_, and until then the button remains disabled.
void BossChallengeLayer::timerEnd(CCTimerLabel*) {
    if (coolDown_) coolDown_->setDelegate(nullptr);
    coolDown_ = nullptr;
    sendScreen();
}

// A speed-up is treated like a timer that ran out: the reply to the new request decides whether
// any cool-down is left.
void BossChallengeLayer::addSpeed(CCTimerLabel* label) { timerEnd(label); }

// Action3510 is the boss list's request. It goes out without gate_, since this screen makes no use
// of the answer.
void BossChallengeLayer::tabModalLayerWillClose() {
    GameAction::Instance()->Action3510();
}

void BossChallengeLayer::loadLeft() {
    const BossChallengeData* data = BossChallengeData::instance();
    MainCityData* city = MainCityData::instance();
    // showStrengthOn reads MainCityData and not the reply, so the points are copied there before
    // the label is refreshed.
    city->challengePoints = data->int1;
    city->challengePointsMax = data->short2;
    ::showStrengthOn(strength_);
    if (cost_) cost_->setString(strFormatChecked(CCLocalizedString("CHALLENGE_USE_STRENGTH_WITH_VALUE"), data->short1).c_str());
    if (!hurtList_) return;
    hurtList_->removeAllCell();
    const Size cellSize = hurtList_->getSizeOfCell();
    for (const BossHurtInfo& h : data->hurts) {
        auto* cell = new CCMyListViewCell();
        cell->init();
        cell->setContentSize(cellSize);
        addBox(cell, "3006", cellSize, {Point(cellSize.width / 2, cellSize.height / 2)});
        if (Sprite* head = getCCSprite(FIT_STR(h.name.c_str(), "png").c_str(), nullptr)) {
            head->setPosition(30, cellSize.height / 2);
            cell->addChild(head, 1);
        }
        addLabel(cell, strFormat("%d", h.int1), "Arial", 14, kWhite, {Point(50, 8), {1, 0}, 2});
        addLabel(cell, h.text1, "Arial", 12, kWhite, {Point(60, 36), {0, 0}, 2});
        addLabel(cell, strFormatChecked(CCLocalizedString("HURT_WITH_VALUE"), h.damage), "Arial", 12, kWhite,
                 {Point(60, 16), {0, 0}, 2});
        hurtList_->addCell(cell);
    }
    hurtList_->redrawList();
}

void BossChallengeLayer::loadRight() {
    if (!right_) return;
    // Must come before the children are removed: the timer hangs below right_, and clearing that
    // first would leave coolDown_ pointing at a label that may be gone.
    dropCoolDown();
    right_->removeAllChildren();
    const BossChallengeData* data = BossChallengeData::instance();
    const RmsBossInfo* boss = RmsBossData::instance()->getRmsBossInfoById(data->short3);
    HeroCardLayer* card = HeroCardLayer::create();
    // Used when there is no card or it reports no width, so that the bar and the button still get
    // a sensible place.
    Size cardSize(140, 180);
    if (card) {
        card->initBgFrame(4, false, false);
        if (boss) {
            card->loadRoleHead(boss->text2.c_str(), false, false, -1);
            card->loadRoleName(boss->text1.c_str(), kWhite, true);
            card->loadRoleLv(boss->short1);
        }
        if (card->getContentSize().width > 0) cardSize = card->getContentSize();
        card->setAnchorPoint(Point(0, 0));
        card->setPosition(0, 64);
        right_->addChild(card, 1);
    }
    const float cardCentre = cardSize.width / 2;
    addLabel(right_, CCLocalizedString("BOSS_RESTRICT_HERO"), "Arial", 12, kWhite, {Point(150, 246), {0, 0}, 1});
    if (boss) {
        // Counts the heroes found, not the entries read, so an unknown id leaves no gap. Heads
        // stand 66 apart: y is 188, 122, then 56.
        int k = 0;
        for (const BossRestrictionInfo& r : boss->restrictions) {
            const GenarlInfo* hero = RMSAction7013::instance()->getRmsGenarlInfoById(r.int1);
            if (!hero) continue;
            Sprite* head = getHeadCCSprite(hero->headImage.c_str(), hero->generalId, false, hero->quality, 0);
            if (head) {
                head->setAnchorPoint(Point(0.5f, 0));
                head->setPosition(190, 188 - 66.0f * static_cast<float>(k));
                right_->addChild(head, 1);
                const Size s = head->getContentSize();
                // Whole-number division drops the rest: the text "1550" gives 15, and text that
                // does not begin with a number gives 0.
                const int bonus = std::atoi(r.text1.c_str()) / 100;
                addShadowLabel(head, strFormatChecked(CCLocalizedString("HURT_WITH_ADDTION"), bonus), "Arial", 12,
                               kBonusYellow, kBlack, {Point(s.width / 2, s.height / 2), {0.5f, 0.5f}, 2});
            }
            addLabel(right_, hero->name, "Arial", 11, kWhite, {Point(190, 176 - 66.0f * static_cast<float>(k)), {0.5f, 0}, 1},
                     50, gl::TextHAlign::Center);
            ++k;
        }
    }
    const float barLeft = cardCentre - cardSize.width / 2;
    addBox(right_, "1941", Size(cardSize.width, 16), {Point(barLeft, 40), {0, 0}, 1});
    const float fill = barFill(data->int2, data->int3, cardSize.width);
    // The bar is drawn at full width inside a clip as wide as the fill, so a low value hides part
    // of the picture instead of squeezing it.
    if (CCClipLayer* clip = CCClipLayer::CCClipLayerWithFrame(Rect(barLeft, 40, fill, 16))) {
        clip->setContentSize(Size(fill, 16));
        clip->setPosition(barLeft, 40);
        addBox(clip, "1942", Size(cardSize.width, 16), {Point(0, 0), {0, 0}});
        right_->addChild(clip, 2, 1942);
    }
    addLabel(right_, strFormat("%d/%d", data->int2, data->int3), "Arial", 12, kWhite, {Point(cardCentre, 48), {0.5f, 0.5f}, 3});
    CCButton* challenge = captionButton(this, sel(&BossChallengeLayer::btnCallBack), "CHALLENGE", "20301", "20302", "20303");
    if (!challenge) return;
    challenge->setPosition(cardCentre, 22);
    right_->addChild(challenge, 3, kTagChallenge);
    challenge->setDisable(data->int3 < 1);
    // From here on the code handles a running cool-down; with none left, the button keeps the
    // state set just above.
    if (data->int4 <= 0) return;
    challenge->setDisable(true);
    coolDown_ = CCTimerLabel::initTimerLabel(kTagCoolDown);
    if (coolDown_) {
        coolDown_->setUseColor(kCoolDownColour);
        coolDown_->setAnchorPoint(Point(0.5f, 0.5f));
        coolDown_->setPosition(0, 0);
        coolDown_->setDelegate(this);
        ColdInfo cold;
        cold.coldType = kCoolDownKind;
        cold.coldListId = 1;
        cold.bossColdType = 2;
        cold.seconds = data->int4;
        coolDown_->startTimer(cold, true);
        challenge->addChild(coolDown_, 100, kTagCoolDown);
    }
    // The caption is blanked because the timer now sits on this button.
    challenge->setString("");
    if (CCButton* speedUp =
            captionButton(this, sel(&BossChallengeLayer::btnCallBack), "BOSS_REVIVE_TWO", "20301", "20302", "20303")) {
        speedUp->setPosition(180, 22);
        right_->addChild(speedUp, 3, kTagSpeedUp);
    }
}
