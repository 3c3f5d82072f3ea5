// The two openings of a battle: the companion intro (each side's battle
// companion slides across, plays its clips and shows its bonuses) and the
// scripted plot battle of a new player (bars, talking portraits, at most
// seven actions, a closing talk and the jump to role creation).
#include <cstdlib>
#include <string>

#include "CCKit/CCLabelExtHTML.h"
#include "engine/base/Log.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "framework/CCLocalizedString.h"
#include "framework/CCMPlayer.h"
#include "framework/StringUtils.h"
#include "game/GameUI/BattleScene/BattleHelpers.h"
#include "game/GameUI/BattleScene/BattleScene.h"
#include "game/GameUI/CreateRoleScene/CreateRoleScene.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/BattleData.h"
#include "game/data/CastraData.h"
#include "game/data/StaticData.h"

using namespace engine;

namespace {

// The order is what counts: the dim layer covers the field, with the clips, the body and the name
// stacked above it.
constexpr int kZDim = 1000;
constexpr int kZBody = 1002;
constexpr int kZCastraName = 10003;
constexpr int kZCastraClip = 1001;
// Also the distance between the tags of the two sides: left bonuses use offsets 0 to 3, right ones
// 4 to 7.
constexpr int kBonusSlots = 4;
constexpr const char* kBonusClip = "491022001";
constexpr const char* kLastBonusClip = "491021001";
constexpr float kTypeInterval = 0.05f;  // a talk types one character in this time

Size winSize() {
    return Director::instance()->getWinSize();
}

// Where bonus clip i of a side stands.
Point bonusPoint(bool left, int i) {
    const Size win = winSize();
    // Place 0 is a sixth of the width from the side's edge, 1 and 2 lie 100 above and below it,
    // and 3 lies 100 towards the middle. At a width of 960, place 3 is at 260 on the left and 700
    // on the right.
    Point at(left ? win.width / 6 : 5 * win.width / 6, win.height / 2);
    if (i == 1) at.y += 100;
    if (i == 2) at.y -= 100;
    if (i == 3) at.x += left ? 100 : -100;
    return at;
}

}  // namespace

// --- companion intro

void BattleScene::initCastrato() {
    // Zero means the right side is still to come. castratoAnimalStop reads it to choose between
    // the second companion and the fight.
    castraDone_ = 0;
    loadCastratoAnimation(true);
}

// Runs the intro of one side. Body and name move on their own timers, while the chain that leads
// onward starts with playStartEffect.
void BattleScene::loadCastratoAnimation(bool left) {
    castraLeft_ = left ? 1 : 2;
    const BattleData& r = record();
    const int16_t type = left ? r.side1CastraType : r.side2CastraType;
    const int16_t level = left ? r.side1CastraLevel : r.side2CastraLevel;
    // The two lists are parallel, picture i belonging to clip i, and must not keep entries of the
    // other side.
    bonusPictures_.clear();
    bonusClips_.clear();
    if (type <= 0) {
        // A side without a companion is passed over: the left hands on to the right, the right to
        // the fight.
        castraDone_ = left ? 0 : 1;
        afterDelay(0, &BattleScene::castratoAnimalStop);
        return;
    }
    const CastraData* table = CastraData::instance();
    const CastraTypeInfo* info = table->getCastraTypeInfoByType(type);
    if (!info) {
        // A type missing from the table shows nothing, but the same exit as after a full intro
        // still leads onward.
        removeCurCastrato();
        return;
    }
    const Size win = winSize();
    if (dimLayer_) {
        reorderChild(dimLayer_, kZDim);
        dimLayer_->setOpacity(160);
        dimLayer_->setVisible(true);
    }
    // The type's text2 is its body picture, text5 its clip base number and
    // text6 its name picture; a level's text2 to text5 are its bonus pictures.
    if (Sprite* body = picture(info->text2)) {
        body->setScale(1.6f);
        body->setFlipX(!left);
        // The scaled width keeps the body fully outside at the start: a picture 300 wide becomes
        // 480 and starts at x = -240 on the left.
        const float w = body->getContentSize().width * 1.6f;
        const float y = win.height / 2 - 30;
        body->setPosition(left ? -w / 2 : win.width + w / 2, y);
        addChild(body, kZBody, kTagCastraBody);
        // The body rushes in for 0.4 seconds, drifts 200 during 1.2 and rushes out in another 0.4.
        body->runAction(Sequence::create(
            MoveTo::create(0.4f, Point(left ? win.width / 2 - 150 : win.width / 2 + 150, y)),
            MoveBy::create(1.2f, Point(left ? 200.f : -200.f, 0)),
            Spawn::create(MoveTo::create(0.4f, Point(left ? win.width + w / 2 : -w / 2, y)), FadeOut::create(0.3f))));
    }
    castraName_ = info->text6;
    if (Sprite* name = picture(castraName_)) {
        name->setPosition(left ? 100.f : win.width - 100, win.height / 2);
        addChild(name, kZCastraName, kTagCastraName);
        name->runAction(Sequence::create(DelayTime::create(1.7f), FadeOut::create(0.8f)));
    }
    // Both effects start when the body has arrived. The start effect alone carries the sequence
    // on.
    runAction(Sequence::create(DelayTime::create(0.4f), CallFunc::create(this, sel(&BattleScene::playStartEffect))));
    runAction(Sequence::create(DelayTime::create(0.4f), CallFunc::create(this, sel(&BattleScene::playMoveEffect))));
    if (const CastraTypeToLvInfo* lv = table->getCastraTypeInfoToLvInfo(info, level)) {
        const std::string* pictures[kBonusSlots] = {&lv->text2, &lv->text3, &lv->text4, &lv->text5};
        for (int i = 0; i < kBonusSlots; ++i) {
            // Empty entries close up: if text3 is empty, text4's picture takes place 1. The clip
            // is still chosen by the level's own column, so text5 keeps the last clip.
            if (pictures[i]->empty()) continue;
            bonusPictures_.push_back(*pictures[i]);
            bonusClips_.push_back(i < kBonusSlots - 1 ? kBonusClip : kLastBonusClip);
        }
    }
}

// Plays the companion's start clip on its own side. Its end reaches castraClipOver, which brings
// on the bonuses.
void BattleScene::playStartEffect() {
    const CastraTypeInfo* info = CastraData::instance()->getCastraTypeInfoByType(
        castraLeft_ == 1 ? record().side1CastraType : record().side2CastraType);
    const bool left = castraLeft_ == 1;
    const Size win = winSize();
    CCMPlayer* clip = info ? battle::clip(info->text5, this, 0.1f * timeUnit_, 1.5f) : nullptr;
    if (!clip) {
        // Without its start clip the bonuses follow at once.
        castraClipOver(nullptr);
        return;
    }
    // The negative factor mirrors the clip for the right side and keeps the size of 1.5.
    if (!left) clip->setScaleX(-1.5f);
    clip->setPosition(left ? win.width / 6 : 5 * win.width / 6, win.height / 2);
    addChild(clip, kZCastraClip, kTagCastraStart);
}

// Plays the clip numbered one above the start clip on the opposing side; a text5 of 100 gives 101.
// Nothing waits for it, so the early returns do not hold up the intro.
void BattleScene::playMoveEffect() {
    const CastraTypeInfo* info = CastraData::instance()->getCastraTypeInfoByType(
        castraLeft_ == 1 ? record().side1CastraType : record().side2CastraType);
    if (!info) return;
    const bool left = castraLeft_ == 1;
    const Size win = winSize();
    const long base = std::strtol(info->text5.c_str(), nullptr, 10);
    // strtol gives 0 for text without a leading number, and no clip is played then.
    if (base <= 0) return;
    CCMPlayer* clip = battle::clip(std::to_string(base + 1), this, 0.1f * timeUnit_, 1.5f);
    if (!clip) return;
    if (!left) clip->setScaleX(-1.5f);
    clip->setPosition(left ? 5 * win.width / 6 : win.width / 6, win.height / 2);
    addChild(clip, kZCastraClip, kTagCastraTarget);
}

// A companion clip has ended (null: the start clip could not be played).
void BattleScene::castraClipOver(CCMPlayer* player) {
    const bool left = castraLeft_ == 1;
    // The tag is read before the clip is removed. A null player takes the start clip's tag and so
    // follows the same path.
    const int tag = player ? player->getTag() : kTagCastraStart;
    if (player) {
        player->stopAnimation();
        player->removeFromParentAndCleanup(true);
    }
    const int n = static_cast<int>(bonusClips_.size());
    // The right side holds longer, because its end leads to the fight and not to another
    // companion.
    const float endDelay = left ? 0.1f : 0.5f;
    auto endAfter = [this](float seconds) {
        runAction(Sequence::create(DelayTime::create(seconds),
                                   CallFunc::create(this, sel(&BattleScene::removeCurCastrato))));
    };
    if (tag == kTagCastraStart) {
        // No bonus pictures: the companion ends as after its last picture.
        if (n == 0) {
            endAfter(endDelay);
            return;
        }
        const int first = left ? kTagBonusClip : kTagBonusClip + kBonusSlots;
        // A last bonus without a clip sends no end report, so the end has to be scheduled here.
        bool lastShown = false;
        for (int i = 0; i < n; ++i) {
            if (CCMPlayer* clip = battle::clip(bonusClips_[static_cast<size_t>(i)], this, 0.1f * timeUnit_, 0.8f)) {
                clip->setPosition(bonusPoint(left, i));
                addChild(clip, kZCastraClip, first + i);
                continue;
            }
            // A clip that cannot be played shows its picture at once.
            if (Sprite* p = picture(bonusPictures_[static_cast<size_t>(i)])) {
                p->setPosition(bonusPoint(left, i));
                addChild(p, kZCastraClip, (left ? kTagBonusPicture : kTagBonusPicture + kBonusSlots) + i);
            }
            if (i == n - 1) lastShown = true;
        }
        if (lastShown) endAfter(endDelay);
        return;
    }
    // The target clip has just been removed, and its end has no further effect.
    if (tag == kTagCastraTarget) return;
    const int first = left ? kTagBonusClip : kTagBonusClip + kBonusSlots;
    // Turns the tag back into a list index. On the right side, kTagBonusClip + 6 is bonus 2.
    const int i = tag - first;
    if (i < 0 || i >= n) return;
    if (Sprite* p = picture(bonusPictures_[static_cast<size_t>(i)])) {
        p->setPosition(bonusPoint(left, i));
        addChild(p, kZCastraClip, (left ? kTagBonusPicture : kTagBonusPicture + kBonusSlots) + i);
    }
    // The bonus with the last index ends the companion.
    if (i == n - 1) endAfter(endDelay);
}

// Clears the companion's body, clips and name, and decides whether the other side follows. The
// bonus pictures stay until castratoAnimalStop clears both sides.
void BattleScene::removeCurCastrato() {
    // The loop removes each child with the tag, not just the first one found.
    for (int tag : {kTagCastraBody, kTagCastraStart, kTagCastraTarget, kTagCastraName})
        while (getChildByTag(tag)) removeChildByTag(tag);
    if (castraLeft_ == 1) {
        // Without a right companion the intro is marked done here, which saves the detour through
        // an empty second side.
        if (record().side2CastraType < 1) {
            castraDone_ = 1;
            afterDelay(0.5f, &BattleScene::castratoAnimalStop);
        } else {
            castraDone_ = 0;
            castratoAnimalStop();
        }
        return;
    }
    castraDone_ = 1;
    afterDelay(0.5f, &BattleScene::castratoAnimalStop);
}

// The junction of the intro: with castraDone_ at 0 it loads the right side after a short pause,
// otherwise it clears up and starts the fight.
void BattleScene::castratoAnimalStop() {
    if (castraDone_ == 0) {
        runAction(Sequence::create(DelayTime::create(0.3f), CallFunc::create([this] {
                                       RetainGuard<BattleScene> keep(this);
                                       loadCastratoAnimation(false);
                                   })));
        return;
    }
    // This range spans the bonus clips and pictures of both sides, since the right side's pictures
    // end at kTagBonusPicture + 7.
    for (int tag = kTagBonusClip; tag < kTagBonusPicture + 2 * kBonusSlots; ++tag)
        while (getChildByTag(tag)) removeChildByTag(tag);
    if (dimLayer_) {
        // The dim layer goes back behind the field and becomes fainter.
        reorderChild(dimLayer_, -1);
        dimLayer_->setOpacity(60);
    }
    realStartGame();
}

// --- plot battle

void BattleScene::loadUpDown() {
    const Size win = winSize();
    Node* top = getChildByTag(kTagTopBar);
    Node* bottom = getChildByTag(kTagBottomBar);
    if (!top && !bottom) {
        LayerColor* t = LayerColor::create(ccColor4B{0, 0, 0, 255}, win.width, 40);
        t->setPosition(0, win.height);
        addChild(t, kZBanner, kTagTopBar);
        t->runAction(MoveTo::create(0.6f, Point(0, win.height - 40)));
        LayerColor* b = LayerColor::create(ccColor4B{0, 0, 0, 255}, win.width, 50);
        b->setPosition(0, -50);
        addChild(b, kZBanner, kTagBottomBar);
        // The talk hangs on the bottom bar alone, so it begins once, when the bars are in place.
        b->runAction(Sequence::create(MoveTo::create(0.6f, Point(0, 0)),
                                      CallFunc::create(this, sel(&BattleScene::loadLeftRole))));
        return;
    }
    if (top) top->runAction(Sequence::create(MoveTo::create(0.6f, Point(0, win.height)), RemoveSelf::create()));
    if (plotTalks_ < 3) {
        // The fight waits for the bar to leave. Without a bar there is no action to wait for, so
        // it starts at once.
        if (bottom)
            bottom->runAction(Sequence::create(MoveTo::create(0.6f, Point(0, -50)),
                                               CallFunc::create(this, sel(&BattleScene::realStartGame)),
                                               RemoveSelf::create()));
        else
            realStartGame();
        return;
    }
    if (bottom) bottom->runAction(Sequence::create(MoveTo::create(0.6f, Point(0, -50)), RemoveSelf::create()));
    LayerColor* black = LayerColor::create(ccColor4B{0, 0, 0, 255});
    // The layer must start transparent for the fade to be seen, and the jump comes when the screen
    // is fully black.
    black->setOpacity(0);
    addChild(black, kZFront);
    black->runAction(Sequence::create(FadeIn::create(1), CallFunc::create(this, sel(&BattleScene::jumpToCreateRole))));
}

// Gives talk 1 before the fight and talk 3 after it. The count goes up first, because loadRoleTlak
// picks its text by it.
void BattleScene::loadLeftRole() {
    ++plotTalks_;
    Node* role = picture("204001001");
    if (role) static_cast<Sprite*>(role)->setFlipX(true);
    else role = Node::create();  // the talk goes on without its portrait
    const float y = role->getContentSize().height / 2 - 80;
    role->setPosition(-100, y);
    addChild(role, kZBanner, kTagPlotPortrait);
    // Talk 1 is answered by the right portrait, while talk 3 goes on to remove the bars.
    const bool more = plotTalks_ < 3;
    // The portrait slides in, speaks, waits 4 seconds, slides out and calls the next step before
    // it removes itself.
    role->runAction(Sequence::create(
        MoveTo::create(0.5f, Point(40, y)), CallFunc::create(this, sel(&BattleScene::loadRoleTlak)),
        DelayTime::create(4), MoveTo::create(0.5f, Point(-100, y)),
        CallFunc::create(this, more ? sel(&BattleScene::loadRightRole) : sel(&BattleScene::loadUpDown)),
        RemoveSelf::create()));
}

// Gives talk 2, after which loadUpDown takes the bars away and the fight begins.
void BattleScene::loadRightRole() {
    ++plotTalks_;
    Node* role = picture("plot_101");
    if (role) role->setScale(0.5f);
    else role = Node::create();
    // Placed by its own height, not its scaled one.
    const float y = role->getContentSize().height / 2 - 120;
    role->setPosition(600, y);
    addChild(role, kZBanner, kTagPlotPortrait);
    role->runAction(Sequence::create(MoveTo::create(0.5f, Point(430, y)),
                                     CallFunc::create(this, sel(&BattleScene::loadRoleTlak)), DelayTime::create(5),
                                     MoveTo::create(0.5f, Point(600, y)),
                                     CallFunc::create(this, sel(&BattleScene::loadUpDown)), RemoveSelf::create()));
}

// Types the text for the current talk, so the portrait methods must have raised plotTalks_ before.
// The label runs on its own timer and does not steer the sequence.
void BattleScene::loadRoleTlak() {
    const Size win = winSize();
    const int n = plotTalks_;
    const std::string text = CCLocalizedString(strFormat("PLOT_SIX_%d", n).c_str());
    const std::string plain = "<html><t>" + text + "<t/><html/>";
    std::string markup = plain;
    float y = 40;
    if (n == 3) {
        // A format for two rich-text pieces; one that does not take exactly
        // those is shown as it stands.
        const std::string formatted = strFormatChecked(text, "<html><t>4003<t/><F>1<F/><html/>",
                                                       "<html><t>4002<t/><F>1<F/><html/>");
        // A result equal to the text means the format was refused, so the plainly wrapped text is
        // used.
        markup = formatted == text ? plain : formatted;
        y = 55;
    }
    CCLabelExtHTML* talk = CCLabelExtHTML::create(markup, Size(win.width - 120, 0), 0, "Arial", 14, kColorWhite);
    if (!talk) return;
    // Anchored at its top left corner, so longer text grows downwards from y.
    talk->setAnchorPoint(Point(0, 1));
    talk->setPosition(n == 2 ? 20.f : 100.f, y);
    addChild(talk, kZBanner + 1, kTagPlotTalk);
    talk->setDisplayWithTime(kTypeInterval);
    talk->startDisplay();
    const unsigned glyphs = talk->getGlyphSprites() ? talk->getGlyphSprites()->count() : 0;
    // 40 glyphs take 2 seconds to type, and with a hold of 3 the fade begins after 5.
    const float typing = kTypeInterval * static_cast<float>(glyphs);
    const float hold = n == 2 ? 5.f : 3.f;
    // The glyphs are children and are faded one by one. The second of delay after this lets them
    // finish before the label goes.
    talk->runAction(Sequence::create(DelayTime::create(typing + hold), CallFuncN::create([](Node* node) {
                                         for (Node* child : each<Node>(node->getChildren()))
                                             child->runAction(FadeOut::create(1));
                                     }),
                                     DelayTime::create(1), RemoveSelf::create()));
}

// Timers and actions are stopped before the scene is replaced, so no pending step of the battle
// runs on. The guard matters because the call can come from one of those actions.
void BattleScene::jumpToCreateRole() {
    RetainGuard<BattleScene> keep(this);
    unscheduleAllSelectors();
    stopAllActions();
    fighting_ = false;
    showCreateRole();
}

// Outside a plot battle nothing happens, and if the new scene cannot be made this one stays.
void BattleScene::showCreateRole() {
    if (StaticData::instance()->plotIndex <= 0) return;
    if (Scene* next = CreateRoleScene::scene()) Director::instance()->replaceScene(next);
}

// A touch during the plot battle asks whether to skip it.
void BattleScene::unTouchBegan() {
    if (StaticData::instance()->plotIndex <= 0) return;
    // One question at a time.
    if (skipAlert_ && skipAlert_->getParent()) return;
    // An alert that has lost its parent is let go before a new one is made.
    forgetSkipAlert();
    CCAlertLayer* alert = CCAlertLayer::create();
    if (!alert) return;
    alert->setDelegate(this);
    alert->loadAlertLayer(CCLocalizedString("PLOT_JUMP_2"), "BUTTON_SURE", "BUTTON_CANCEL", nullptr, false);
    // The scene holds its own reference, which forgetSkipAlert releases.
    alert->retain();
    skipAlert_ = alert;
}

// The delegate is cleared before the release, so an alert that lives on elsewhere no longer calls
// this scene.
void BattleScene::forgetSkipAlert() {
    if (!skipAlert_) return;
    skipAlert_->setDelegate(nullptr);
    skipAlert_->release();
    skipAlert_ = nullptr;
}

// An answer counts only from the alert being held, and a late one from an earlier alert is
// ignored.
void BattleScene::pressSure(CCAlertLayer* alert) {
    if (!alert || alert != skipAlert_) return;
    RetainGuard<BattleScene> keep(this);
    forgetSkipAlert();
    // The value must stay above zero here, or showCreateRole would refuse the jump.
    StaticData::instance()->plotIndex = 100;
    jumpToCreateRole();
}

// The plot battle has kept running behind the question, so forgetting the alert is enough.
void BattleScene::pressCancel(CCAlertLayer* alert) {
    if (alert && alert == skipAlert_) forgetSkipAlert();
}
