// The battle's sequencing: one action after another, the reports of the
// fighters and layers, numbers, round banners and stage transitions.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/label/LabelAtlas.h"
#include "engine/render/Sprite.h"
#include "framework/CCBinData.h"
#include "framework/StringUtils.h"
#include "game/GameUI/BattleScene/BattleHelpers.h"
#include "game/GameUI/BattleScene/BattleScene.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/BattleData.h"
#include "game/data/RMSAction7029.h"
#include "game/data/StaticData.h"

using namespace engine;

namespace {

// checkIsOver takes the smaller of this and the number of logged actions, so a plot battle with 20
// actions ends after 7 and one with 5 ends after 5.
constexpr int kPlotActions = 7;
// applyEffects passes this as the bonus of a critical hit, and the remainder by it gives the plain
// kind back.
constexpr int kCritical = 100;

Size winSize() {
    return Director::instance()->getWinSize();
}

int battleType() {
    return StaticData::instance()->battleType;
}

// The remainder drops an added hundred, so a counter kind is recognised with or without the
// critical bonus.
bool isCounterKind(int kind) {
    return kind % kCritical == MySprite::kKindCounter;
}

// Scale by 2, back, wait, then rise and fade: numbers and bonus texts.
FiniteTimeAction* riseAndFade(float u, float wait) {
    // The factors 2 and 0.5 cancel out, so the node is back at its own size before the wait. The
    // rise begins at 0.25u + wait, and RemoveSelf ends the node's life without help from the
    // scene.
    return Sequence::create(ScaleBy::create(0.15f * u, 2), ScaleBy::create(0.1f * u, 0.5f), DelayTime::create(wait),
                            Spawn::create(MoveBy::create(u, Point(0, 30)), FadeOut::create(u)), RemoveSelf::create());
}

// The clip's serial and owner slot, kept in its user data.
void* clipTicket(int serial, int slot) {
    // The slot must stay below 64 or it would spill into the serial. Serial 3 with slot 5 gives
    // 197, and clipOwner splits it again: 197 / 64 = 3, 197 % 64 = 5.
    return reinterpret_cast<void*>(static_cast<intptr_t>(serial) * 64 + slot);
}

}  // namespace

// Null means the index is outside the record, before the first action or past the last one.
// Callers take that as nothing to play.
const BattleLog* BattleScene::currentLog() const {
    const auto& logs = record().logs;
    if (curLogIndex_ < 0 || static_cast<size_t>(curLogIndex_) >= logs.size()) return nullptr;
    return &logs[static_cast<size_t>(curLogIndex_)];
}

// Answers whether the battle ends at this point and, if so, starts the ending itself, so a caller
// must return at once on true. fighting_ is cleared first, which makes reports that arrive later
// fall through their own checks.
bool BattleScene::checkIsOver(int actions) {
    // A plotIndex above zero marks the scripted plot battle. It ends with the bars and the closing
    // talk instead of overGame.
    if (StaticData::instance()->plotIndex <= 0) {
        if (curLogIndex_ < actions) return false;
        fighting_ = false;
        overGame();
        return true;
    }
    if (curLogIndex_ < std::min(actions, kPlotActions)) return false;
    fighting_ = false;
    loadUpDown();
    return true;
}

// Entry point for the action at curLogIndex_. A change of round puts the banner in between, and
// the action then starts from roundBannerDone.
void BattleScene::startFighting() {
    if (checkIsOver(static_cast<int>(record().logs.size()))) return;
    const BattleLog* log = currentLog();
    if (!log) return;
    if (log->round == curRound_) {
        startAttactAction();
        return;
    }
    // The round is stored before the banner is shown, so the following actions of the same round
    // go straight to their attack.
    curRound_ = log->round;
    showRoundBanner(curRound_);
}

void BattleScene::NextLog() {
    ++curLogIndex_;
    startFighting();
}

// Without a positive round or a banner picture the action starts directly, since no banner
// callback would come to continue the battle.
void BattleScene::showRoundBanner(int round) {
    Sprite* banner = round > 0 ? picture("60792") : nullptr;
    if (!banner) {
        startAttactAction();
        return;
    }
    const Size win = winSize();
    const float u = timeUnit_;
    const std::string digits = std::to_string(round);
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // Counted from the units: the units digit is number 0.
        const int fromUnits = n - 1 - i;
        // Digit pictures are numbered from 60793 for zero. Round 12 uses 60794 at x = 70 and 60795
        // at x = 85, because n - fromUnits is i + 1 and each digit takes 15.
        if (Sprite* digit = picture(std::to_string(60793 + (digits[static_cast<size_t>(i)] - '0')))) {
            digit->setPosition(static_cast<float>((n - fromUnits) * 15 + 55), 18);
            banner->addChild(digit);
        }
    }
    if (Sprite* before = picture("60789")) {
        before->setPosition(50, 18);
        banner->addChild(before);
    }
    if (Sprite* after = picture("60790")) {
        // The closing picture moves 10 to the right when there is more than one digit.
        after->setPosition(n == 1 ? 115.f : 125.f, 18);
        banner->addChild(after);
    }
    // The wait of 0.45u equals the banner's three moves of 0.15u, so its parts begin to fade
    // together with it.
    for (Node* child : each<Node>(banner->getChildren()))
        child->runAction(Sequence::create(DelayTime::create(0.45f * u), FadeOut::create(u)));
    const float y = 0.9f * win.height;
    banner->setPosition(win.width / 2 - 120, y);
    addChild(banner, kZBanner, kTagRoundBanner);
    // The banner slides in from the left, overshoots the middle by 20, swings back and settles 10
    // left of it.
    banner->runAction(Sequence::create(MoveTo::create(0.15f * u, Point(win.width / 2 + 20, y)),
                                       MoveTo::create(0.15f * u, Point(win.width / 2 - 20, y)),
                                       MoveTo::create(0.15f * u, Point(win.width / 2 - 10, y)), FadeOut::create(u),
                                       CallFuncN::create(this, sel(&BattleScene::roundBannerDone))));
}

// The guard holds the scene while its child is removed and the next action is started from inside
// that child's callback.
void BattleScene::roundBannerDone(Node*) {
    RetainGuard<BattleScene> keep(this);
    removeChildByTag(kTagRoundBanner);
    startAttactAction();
}

// Sets up all state of one action (target, counter flags, strike, attacker) before any fighter
// moves, because the reports that follow read it. The action then goes on through
// notifyMySpriteAnimateOver.
void BattleScene::startAttactAction() {
    const BattleLog* found = currentLog();
    if (!found || !fighting_) return;
    const BattleLog& log = *found;
    // The new serial makes clips of earlier actions stale: clipOwner compares it with the one in
    // the clip's ticket.
    ++actionSerial_;
    attackOver_ = false;
    const int opposing = log.side == 1 ? 2 : 1;
    // A target that is not on the field gives a negative index, and the attack then gets a default
    // point.
    targetIndex_ = slotOf(opposing, log.targetGeneralId, log.targetOwnerId);
    targetPoint_ = targetIndex_ >= 0 ? slots_[targetIndex_].headPoint : Point();

    // Only a counter-attacker on the field can answer.
    counterFlag_ = 0;
    // The phases of a counter-attack action are 0 while the attack runs, 1 while its hits and the
    // answers run, and 2 once the answers' hits are applied.
    counterPhase_ = 0;
    counterSlots_ = 0;
    // Both sides are searched, since the flag must be known before the attack starts: it also
    // decides whether a cut-in is shown.
    for (int side = 1; side <= 2; ++side)
        for (const EffectGernal& e : side == 1 ? log.effects1 : log.effects2)
            if (isCounterKind(e.kind) && slotOf(side, e.generalId, e.ownerId) >= 0) counterFlag_ = 1;

    // Strike and attacker are reset first, so an attacker missing from the field leaves neither
    // the last action's fighter nor its critical flag behind.
    strikeFlag_ = 0;
    curAttacker_ = nullptr;
    attackerSide_ = log.side;
    attackerIndex_ = slotOf(log.side, log.attackerGeneralId, log.attackerOwnerId);
    if (attackerIndex_ >= 0) {
        curAttacker_ = slots_[attackerIndex_].fighter;
        curAttacker_->setZOrder(0);
        strikeFlag_ = log.strike != 0 ? 1 : 0;
    }
    // An attacker that is not on the field makes no motion: its effects
    // are applied as for an action without an opposing effect.
    if (!curAttacker_) {
        notifyMySpriteAnimateOver(nullptr);
        return;
    }
    const auto& opposingEffects = log.side == 1 ? log.effects2 : log.effects1;
    // The log names a target but holds no effect for its side, so the attack motion is skipped.
    if (log.targetGeneralId > 0 && opposingEffects.size() == 0) {
        curAttacker_->attackPlayOver();
        return;
    }
    // attackPlay may report back to the scene before it returns, so the attacker is held until the
    // end of the method. For the same reason fighting_ is asked again before the duel starts.
    RetainGuard<MySprite> keep(curAttacker_);
    curAttacker_->attackPlay(slots_[attackerIndex_].headPoint, targetPoint_, 0, log.skillId, false);
    if (battleType() == 8 && fighting_) startDuel(log);
}

// Shows the picture of the fighter's method name as a passing ornament. Nothing waits for it, so a
// missing method or picture just ends the call.
void BattleScene::notifyMySpriteMethodName(MySprite* fighter) {
    if (!fighting_ || !fighter) return;
    const MethodInfo* method = RMSAction7029::instance()->getRmsMethodInfoById(fighter->getInfo().methodId);
    Sprite* name = method ? picture(battle::namePictureOf(*method)) : nullptr;
    if (!name) return;
    const Size win = winSize();
    const float u = timeUnit_;
    name->setScale(0.1f);
    name->setPosition(win.width / 2, win.height - 185);
    addChild(name, kZFront, kTagTransient);
    // The name climbs 50 while still tiny, pops to 1.5 and back to 1, rests, then drifts 140
    // towards the opposing side, fades and removes itself. The whole run takes 1.05u.
    name->runAction(Sequence::create(MoveBy::create(0.1f * u, Point(0, 50)), ScaleTo::create(0.1f * u, 1.5f),
                                     ScaleTo::create(0.15f * u, 1), DelayTime::create(0.3f * u),
                                     MoveBy::create(0.2f * u, Point(fighter->getSide() == 2 ? -140.f : 140.f, 0)),
                                     FadeTo::create(0.2f * u, 0), RemoveSelf::create()));
}

// Puts the cut-in layer before the attack effect. The attack then waits for notifyPlayOver, so
// each path without a layer has to start the effect itself.
void BattleScene::notifyMySpriteAnimateStar(MySprite* fighter) {
    if (!fighting_ || !fighter) return;
    // In a counter-attack action the fighter that reports plays at once.
    if (counterFlag_) {
        fighter->animationForPlayEffect_Attack();
        return;
    }
    while (getChildByTag(kTagCutIn)) removeChildByTag(kTagCutIn);
    ButtlePlayLayer* cutIn = ButtlePlayLayer::create();
    if (!cutIn) {
        fighter->animationForPlayEffect_Attack();
        return;
    }
    cutIn->setDelegate(this);
    cutIn->setAddSpeed(timeUnit_);
    cutIn->setCurSprite(fighter);
    addChild(cutIn, kZCutIn, kTagCutIn);
    cutIn->setPlayLog();
    fighter->setZOrder(0);
}

// The layer goes even when the battle has ended meanwhile. The attacker is looked up again by its
// slot, so one that has left the field is skipped.
void BattleScene::notifyPlayOver(ButtlePlayLayer* layer) {
    RetainGuard<BattleScene> keep(this);
    if (layer) layer->removeFromParentAndCleanup(true);
    if (!fighting_) return;
    if (MySprite* attacker = getFighter(attackerIndex_)) attacker->animationForPlayEffect_Attack();
}

// Plays the clip of an attack that crosses the field. The clip's end, reported to
// notifyCCMPlayerEndAnimation, is what lets the defence begin.
void BattleScene::notifyMoveAnimate(MySprite* fighter, CCBinData* data, const std::vector<std::string>& pictures) {
    if (!fighting_ || !fighter || !data) return;
    const int owner = indexOf(fighter);
    if (owner < 0) return;
    // This reference is given back here only if no clip could be made. On success the method does
    // not release it.
    data->retain();
    CCMPlayer* clip = CCMPlayer::CCMPlayerWithConfigure(data, pictures, this, true);
    if (!clip) {
        data->release();
        // No clip means no end report, so the attack is closed here to keep the battle moving.
        fighter->attackPlayOver();
        return;
    }
    const Size win = winSize();
    const float u = timeUnit_;
    const bool side1 = fighter->getSide() != 2;
    clip->setAnimation(0);
    clip->setLoopOffset(-1);
    clip->setUpdateElapsed(0.1f * u);
    clip->setScale(2.2f);
    if (side1) clip->setFaceTo(1);
    // The ticket ties the clip to this action and slot instead of to a fighter pointer, which
    // could be outdated when the clip ends.
    clip->setUserData(clipTicket(actionSerial_, owner));
    const float height = fighter->getContentSize().height * fighter->getScale();
    const float width = fighter->getContentSize().width * fighter->getScale();
    // One fifth of the scaled height, cut to a whole number, lowers the clip: a height of 123
    // gives 24.
    const float o = static_cast<float>(static_cast<int>(height / 5));
    // Range type 1 stands still, 130 past the middle on the opposing half. Other types travel from
    // the attacker's point to the target's.
    if (fighter->getRangeType() == 1) {
        clip->setPosition(side1 ? win.width / 2 + 130 : win.width / 2 - 130, win.height / 2 - o);
        // The whole opposing side shakes.
        const BattleLog* log = currentLog();
        const int opposing = side1 ? 2 : 1;
        if (log)
            for (const EffectGernal& e : opposing == 2 ? log->effects2 : log->effects1)
                if (MySprite* hit = getFighter(slotOf(opposing, e.generalId, e.ownerId))) hit->showShakeEffect(0);
    } else {
        // The flight starts one fighter width in front of the attacker.
        const Point from = fighter->getFromPoint() + Point(side1 ? width : -width, -o);
        clip->setPosition(from);
        // Flight time is the frame count times the frame time set above, so the clip arrives with
        // its last frame: 12 frames take 1.2u.
        clip->runAction(MoveTo::create(static_cast<float>(clip->getFrameCount()) * 0.1f * u,
                                       fighter->getToPoint() + Point(0, -o)));
    }
    addChild(clip, 0, kTagMoveClip);
    clip->startAnimation();
}

// Null when the ticket belongs to an earlier action or the slot is empty. The caller then removes
// the clip without reporting an attack.
MySprite* BattleScene::clipOwner(const CCMPlayer* clip) const {
    const intptr_t ticket = reinterpret_cast<intptr_t>(clip->getUserData());
    if (ticket / 64 != actionSerial_) return nullptr;
    return getFighter(static_cast<int>(ticket % 64));
}

// Sorts clip ends by tag. Tags from kTagCastraStart up to, but not including, kTagBonusPicture
// belong to the companion intro; of the rest, the move clip alone is handled.
void BattleScene::notifyCCMPlayerEndAnimation(CCMPlayer* player, int) {
    RetainGuard<BattleScene> keep(this);
    if (player && player->getTag() >= kTagCastraStart && player->getTag() < kTagBonusPicture) {
        castraClipOver(player);
        return;
    }
    if (!player || player->getTag() != kTagMoveClip) return;
    // The owner is read before the clip is removed, because the removal may destroy the clip and
    // its ticket with it.
    MySprite* owner = clipOwner(player);
    player->stopAnimation();
    player->removeFromParentAndCleanup(true);
    if (owner && fighting_) notifyMySpriteAnimateOver(owner);
}

// An attack motion has ended. Without a counter-attack this leads once to the defence. With one,
// the first report applies the hits and later ones are matched against the fighters still
// answering. A null fighter is accepted, as the first report does not look at it.
void BattleScene::notifyMySpriteAnimateOver(MySprite* fighter) {
    if (!fighting_) return;
    RetainGuard<BattleScene> keep(this);
    for (Slot& slot : slots_)
        if (slot.fighter) slot.fighter->setZOrder(0);
    if (counterFlag_) {
        if (counterPhase_ == 0) {
            attackOver_ = true;
            // The phase moves on before the hits are applied, since fighters reporting from there
            // must already find phase 1.
            counterPhase_ = 1;
            startDefAction();
            return;
        }
        // A counter-attack has landed; their hits follow the last one.
        const int slot = indexOf(fighter);
        // One bit per slot: fighters in slots 4 and 7 make 16 + 128 = 144, and slot 4's report
        // leaves 128. An unknown fighter gets 0 and matches nothing.
        const unsigned bit = slot >= 0 ? 1u << slot : 0;
        if (counterPhase_ == 1 && (counterSlots_ & bit)) {
            counterSlots_ &= ~bit;
            if (counterSlots_ == 0) {
                // The last answer is in, so the second pass may start. Phase 2 makes the following
                // defence reports count as final.
                counterPhase_ = 2;
                startFanJiAction();
            }
        }
        return;
    }
    // One attack, one defence: a second report of the same attack is late.
    if (attackOver_) return;
    // Set before the effects are applied, so a repeated report made during that call is already
    // late.
    attackOver_ = true;
    startDefAction();
}

// First pass of effects, after the attack motion. The end check also covers an index that has run
// past the record.
void BattleScene::startDefAction() {
    if (checkIsOver(static_cast<int>(record().logs.size()))) return;
    applyEffects(attackerSide_, false);
    // applyEffects has read the flag by now. Clearing it keeps the critical bonus out of the
    // counter pass.
    strikeFlag_ = 0;
    if (MySprite* target = getFighter(targetIndex_)) target->setZOrder(0);
    // A JiaJi attack shakes the whole scene. A shake still running is stopped first so that two do
    // not add up.
    if (fighting_ && curAttacker_ && curAttacker_->getIsJiaJi()) {
        stopActionByTag(kTagShake);
        // The steps +4, -8 and +4 sum to zero, so each round of 0.09 seconds ends where it began.
        // It repeats until stopShake.
        Action* shake = RepeatForever::create(Sequence::create(MoveBy::create(0.03f, Point(0, 4)),
                                                               MoveBy::create(0.03f, Point(0, -8)),
                                                               MoveBy::create(0.03f, Point(0, 4))));
        shake->setTag(kTagShake);
        runAction(shake);
    }
}

// Second pass over the same log entry, now with the answering side as the acting one.
void BattleScene::startFanJiAction() {
    if (checkIsOver(static_cast<int>(record().logs.size()))) return;
    applyEffects(attackerSide_, true);
}

// Hands each effect of the current action to the matching fighters on the field, after counting
// how many reports to expect. In the counter pass the log's target takes the attacker's part.
void BattleScene::applyEffects(int, bool counter) {
    const BattleLog* found = currentLog();
    if (!found) return;
    const BattleLog& log = *found;
    RetainGuard<BattleScene> keep(this);
    const int actingSide = log.side;
    const int opposing = actingSide == 1 ? 2 : 1;
    // With log side 1 this is 1 in the attack pass and 2 in the counter pass.
    // notifyMyDefAnimateOver uses the fighter's effect side to decide whose numbers to show.
    const int effectSide = counter ? opposing : actingSide;
    const BattleStruct& acting = actingSide == 2 ? record().side2 : record().side1;
    const BattleStruct& other = opposing == 2 ? record().side2 : record().side1;
    const GenarlInfo* attacker = counter ? other.getBattleGenarlInfoById(log.targetGeneralId, 0)
                                         : acting.getBattleGenarlInfoById(log.attackerGeneralId, log.attackerOwnerId);
    const int32_t attackerId = counter ? log.targetGeneralId : log.attackerGeneralId;

    // Only effects on fighters that are on the field report back.
    int expected = 0;
    // The match here must be the same as in the loop that sends the effects. If the two differed,
    // pendingDefenders_ would miss zero and the battle would stop.
    for (int side = 1; side <= 2; ++side)
        for (const EffectGernal& e : side == 1 ? log.effects1 : log.effects2)
            for (int s = 0; s < kSlots; ++s) {
                const MySprite* f = slots_[s + (side == 2 ? kSlots : 0)].fighter;
                if (f && f->getInfo().generalId == e.generalId && f->getInfo().ownerId == e.ownerId) ++expected;
            }
    // Stored before the first effect goes out, because a fighter may report during the call and
    // lower it.
    pendingDefenders_ = expected;
    if (expected == 0) {
        // Nobody will report the end of this action.
        counterFlag_ = 0;
        // The same pause of 1.3u as after a normal action.
        afterDelay(1.3f * timeUnit_, &BattleScene::playNextLogBack);
        return;
    }
    for (int side = 1; side <= 2; ++side) {
        const auto& effects = side == 1 ? log.effects1 : log.effects2;
        // A strike touches the side opposite the attacker: with attackerSide_ 1, effects on side 2
        // get 100 and effects on side 1 get 0.
        const int bonus = strikeFlag_ && attackerSide_ == (side == 1 ? 2 : 1) ? kCritical : 0;
        for (int s = 0; s < kSlots; ++s) {
            MySprite* f = slots_[s + (side == 2 ? kSlots : 0)].fighter;
            if (!f) continue;
            // The fighter is held until its effects are through, since the calls may lead back
            // into the scene.
            RetainGuard<MySprite> hold(f);
            // A fighter named by several effects receives them one after another in log order, and
            // each was counted as one report.
            for (const EffectGernal& e : effects) {
                if (f->getInfo().generalId != e.generalId || f->getInfo().ownerId != e.ownerId) continue;
                f->updataGenarlState(FighterEffect::from(e, bonus), attacker, attackerId, log.skillId, effectSide,
                                     counter);
                f->setZOrder(0);
            }
        }
    }
}

// One effect has been played out on a fighter. Plain actions and the second counter pass finish
// the action with the last report; the first counter pass shows the hits and starts the answers.
void BattleScene::notifyMyDefAnimateOver(MySprite* fighter) {
    if (!fighting_ || !fighter) return;
    const float u = timeUnit_;
    bool done = false;
    const bool standsOpposite = fighter->getSide() != fighter->getEffectSide();
    if (!counterFlag_) {
        fighter->reduceSoldier(true);
        hpPlayer(fighter);
        done = true;
    } else if (counterPhase_ == 1) {
        if (fighter->getCurEffect().kind == MySprite::kKindCounter) {
            // The bit is set before the delayed answer runs, so that its end report finds it in
            // notifyMySpriteAnimateOver.
            if (const int slot = indexOf(fighter); slot >= 0) counterSlots_ |= 1u << slot;
            const MySprite* answered = getFighter(attackerIndex_);
            fighter->setAnsweredPoint(answered ? slots_[attackerIndex_].headPoint : Point());
            fighter->runAction(Sequence::create(DelayTime::create(0.2f * u),
                                                CallFunc::create(fighter, sel(&MySprite::createCurStatUn))));
        }
        // Numbers go to the side facing the acting one. For a log of side 1 that is side 2 in this
        // pass and side 1 in the next, so a fighter's number is not shown twice.
        if (standsOpposite) {
            fighter->reduceSoldier(false);
            hpPlayer(fighter);
        }
    } else {
        fighter->reduceSoldier(true);
        if (standsOpposite) hpPlayer(fighter);
        done = true;
    }
    --pendingDefenders_;
    // In phase 1 done stays false, so a count of zero does not move the battle on; the second pass
    // sets a new count.
    if (done && pendingDefenders_ == 0) {
        afterDelay(1.3f * u, &BattleScene::playNextLogBack);
        counterFlag_ = 0;
    }
}

// Floats the change of the current effect over the fighter's place. Losses and gains use different
// digit sets, and a change of zero shows nothing.
void BattleScene::hpPlayer(MySprite* fighter) {
    const int64_t value = fighter->getCurEffect().value;
    if (value == 0) return;
    const int index = indexOf(fighter);
    if (index < 0) return;
    const float u = timeUnit_;
    const bool duel = battleType() == 8;
    int64_t shown = value < 0 ? -value : value;
    // A duel shows a loss in two steps: with maxHp 1000, a loss of 400 reads 50 and one of 1000
    // reads 100.
    if (duel && value < 0) shown = shown < fighter->getInfo().maxHp ? 50 : 100;
    LabelAtlas* label = getLabelAtlas(strFormat(":%lld", static_cast<long long>(shown)).c_str(), value < 0 ? 1 : 0);
    if (!label) return;
    Point at = slots_[index].headPoint;
    const int place = index % kSlots;
    // The remainder gives the place within its own side, so places 3 to 5 are lowered by 30 on
    // both sides.
    if (place >= 3 && place <= 5) at.y -= 30;
    label->setAnchorPoint(Point(0.5f, 0.5f));
    label->setPosition(at);
    addChild(label, kZFront, kTagTransient);
    label->runAction(riseAndFade(u, 0.5f * u));
    if (duel) {
        if (Sprite* suffix = picture("33114")) {
            const Size l = label->getContentSize();
            suffix->setPosition(l.width + suffix->getContentSize().width / 2, l.height / 2);
            label->addChild(suffix);
            // The wait of 0.75u is the label's 0.15u + 0.1u + 0.5u, so both start fading at the
            // same moment.
            suffix->runAction(Sequence::create(DelayTime::create(0.75f * u), FadeOut::create(u)));
        }
    }
}

// Chooses what follows a finished action: the ending, a stage transition or the next entry. The
// index does not move before a transition, because NextLog advances it when the clouds are gone.
void BattleScene::playNextLogBack() {
    if (!fighting_) return;
    const auto& logs = record().logs;
    // One less than the size, because the current action is already played: with 10 entries the
    // battle ends after index 9.
    if (checkIsOver(static_cast<int>(logs.size()) - 1)) return;
    const size_t next = static_cast<size_t>(curLogIndex_) + 1;
    if (battleType() != 2 && next < logs.size()) {
        const int R = logs[logs.size() - 1].round;
        const int r = logs[next].round;
        if (R > 3) {
            // Splits the rounds into thirds. With R = 9, rounds 1 to 3 give 0, 4 to 6 give 1 and 7
            // to 9 give 2. With R = 10, round 10 gives 3, which is refused, and the last round
            // does not open a stage.
            const int c = (r - 1) / (R / 3);
            if (c != stage_ && c != 3 && r != R) {
                stage_ = c;
                initNextLogLayer();
                return;
            }
        } else if (R == 2 || R == 3) {
            // With two or three rounds each round is its own stage, so round 2 moves stage 0 to 1.
            if (r != stage_ + 1) {
                stage_ = r - 1;
                initNextLogLayer();
                return;
            }
        }
    }
    NextLog();
}

// The shake can be stopped in mid-step, so the scene is put back at the window's middle.
void BattleScene::stopShake() {
    stopActionByTag(kTagShake);
    setPosition(winSize().width / 2, winSize().height / 2);
}

void BattleScene::notifyBattleShakeStart(MySprite*, float) {}

void BattleScene::notifyBattleShakeOver(MySprite*) {
    afterDelay(0.1f, &BattleScene::stopShake);
}

// Zooms the old background away, brings in the clouds and, in an ordinary battle, fades in the
// next background and lets the field bob. The battle resumes in notifyButtleNextLogLayerOver.
void BattleScene::initNextLogLayer() {
    const Size win = winSize();
    notifyBattleShakeOver(nullptr);
    if (background_ && background_->getTexture()) {
        // A second sprite with the old texture plays the zoom, which leaves background_ free to
        // take the new picture beneath it.
        Sprite* copy = Sprite::createWithTexture(background_->getTexture(), background_->getTextureRect());
        // Fits the picture to 1.2 times the window width: 960 and a picture of 1024 give 1.125.
        // The lower bound of 1 avoids a division by zero.
        const float s = 1.2f * win.width / std::max(1.f, copy->getContentSize().width);
        copy->setPosition(background_->getPosition());
        copy->setScale(s);
        addChild(copy, -1);
        copy->runAction(Sequence::create(Spawn::create(ScaleTo::create(2.3f, 1.5f * s), FadeOut::create(2.3f)),
                                         RemoveSelf::create()));
    }
    if (background_) reorderChild(background_, -2);
    if (ButtleNextLogLayer* clouds = ButtleNextLogLayer::create()) {
        clouds->setDelegate(this);
        addChild(clouds, kZBanner, kTagClouds);
    }
    // Plot and team battles get the clouds but keep background and fighters still.
    if (StaticData::instance()->plotIndex > 0 || battleType() == 2) return;
    if (stage_ == 1 || stage_ == 2) {
        setBackgroundPicture(strFormat("j%d", backgroundNumber_ + stage_));
        if (background_) {
            const float s = 1.2f * win.width / std::max(1.f, background_->getContentSize().width);
            // The new picture starts 1.5 times too large and shrinks to its fit while it fades in.
            background_->setScale(1.5f * s);
            background_->runAction(Spawn::create(ScaleTo::create(2, s), FadeIn::create(2)));
        }
    }
    auto bob = [](Node* node, int tag) {
        // A random start direction keeps the nodes from moving in step. The three moves sum to
        // zero.
        const float d = battle::lrand() % 2 ? 0.5f : -0.5f;
        Action* a = RepeatForever::create(Sequence::create(MoveBy::create(0.05f, Point(0, d)),
                                                           MoveBy::create(0.05f, Point(0, -2 * d)),
                                                           MoveBy::create(0.05f, Point(0, d))));
        a->setTag(tag);
        node->runAction(a);
    };
    // Each slot has its own tag, and stopBobbing must use the same sum to find the action.
    for (int s = 0; s < 2 * kSlots; ++s)
        if (slots_[s].fighter) bob(slots_[s].fighter, kTagBob + s);
    for (Layer* layer : {leftLayer_, rightLayer_}) {
        if (!layer) continue;
        for (Node* child : each<Node>(layer->getChildren()))
            if (!dynamic_cast<MySprite*>(child)) bob(child, kTagBob);
    }
}

// Ends the bobbing and puts fighters and bases back on their places, since a stop in mid-step
// leaves them shifted.
void BattleScene::stopBobbing() {
    for (int s = 0; s < 2 * kSlots; ++s) {
        if (MySprite* f = slots_[s].fighter) {
            f->stopActionByTag(kTagBob + s);
            f->setPosition(slots_[s].position);
        }
    }
    for (Layer* layer : {leftLayer_, rightLayer_}) {
        if (!layer) continue;
        for (Node* child : each<Node>(layer->getChildren())) {
            if (dynamic_cast<MySprite*>(child)) continue;
            child->stopActionByTag(kTagBob);
        }
    }
    // The bases stand at their fighters' places.
    const BattleStruct* sides[2] = {&record().side1, &record().side2};
    for (int side = 1; side <= 2; ++side) {
        Layer* layer = side == 1 ? leftLayer_ : rightLayer_;
        if (!layer) continue;
        int i = 0;
        for (const GenarlInfo& g : sides[side - 1]->generals) {
            // The counter advances for each general, even when its base is missing or its slot is
            // out of range. Otherwise later generals would be paired with the wrong base.
            Node* base = layer->getChildByTag((side == 1 ? kTagBase : kTagBase + 1) + i++);
            if (base && g.slot >= 0 && g.slot < kSlots) base->setPosition(slots_[g.slot + (side == 2 ? kSlots : 0)].position);
        }
    }
}

// The clouds are gone, and the kind of battle decides what follows: role creation after a plot,
// new fighters in a team battle, the next action otherwise.
void BattleScene::notifyButtleNextLogLayerOver(ButtleNextLogLayer* layer) {
    RetainGuard<BattleScene> keep(this);
    if (layer) layer->removeFromParentAndCleanup(true);
    stopBobbing();
    resultBlocked_ = false;
    if (StaticData::instance()->plotIndex > 0) {
        jumpToCreateRole();
        return;
    }
    // A team battle's clouds come between two records of its queue.
    if (battleType() == 2) {
        initSprite(false);
        setJumpBtState();
        return;
    }
    if (!fighting_) return;
    NextLog();
}

void BattleScene::overGame() {
    RetainGuard<BattleScene> keep(this);
    // After half a unit the single battle is closed and then the whole one. The guard inside holds
    // the scene across both calls.
    runAction(Sequence::create(DelayTime::create(0.5f * timeUnit_), CallFunc::create([this] {
                                   RetainGuard<BattleScene> hold(this);
                                   endSingleBattle();
                                   endTotalBattle();
                               })));
}
