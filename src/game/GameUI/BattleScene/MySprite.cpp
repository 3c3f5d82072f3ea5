/*
 * Draws one fighter as a card and plays its part in a turn, reporting each stage to the delegate.
 * An attack goes from attackPlay through zfActionStart and animationForPlayEffect_Attack to
 * moveStep, which hands the move clip's data to the delegate, and it ends in attackPlayOver. A hit
 * enters through updataGenarlState, which stores the effect and the attacker's details that
 * defendPly, createCurStatUn and reduceSoldier read, so it has to come before them. Times
 * multiplied by addSpeed_ stretch or shrink together.
 */
#include "game/GameUI/BattleScene/MySprite.h"

#include <algorithm>

#include "CCKit/CCLabelExtShadow.h"
#include "engine/base/Log.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Animation.h"
#include "engine/extension/ControlSlider.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "framework/CCBinData.h"
#include "framework/SoundController.h"
#include "framework/StringUtils.h"
#include "game/GameUI/BattleScene/BattleHelpers.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/BattleData.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RMSAction7028.h"
#include "game/data/RMSAction7029.h"
#include "game/data/StaticData.h"

using namespace engine;

namespace {

constexpr int kCritical = 100;
constexpr int kKindCombo = 4;  // a method kind: combo skill
constexpr float kGlowCellW = 38, kGlowCellH = 89;

bool isDuelBattle() {
    return StaticData::instance()->battleType == 8;
}

void playEffect(const std::string& name) {
    if (!name.empty()) SoundController::Instance()->playEfSound(name);
}

}  // namespace

FighterEffect FighterEffect::from(const EffectGernal& e, int kindBonus) {
    FighterEffect f;
    f.ownerId = e.ownerId;
    f.generalId = e.generalId;
    for (const CurStatInfo& s : e.states) f.states.push_back(s.value);
    // A kind that already carries the critical mark gets it once.
    const int critical = e.kind >= kCritical || kindBonus ? kCritical : 0;
    // The remainder strips the mark before it is added again: 102 gives 2 + 100 = 102, and 2 with
    // a bonus also gives 102.
    f.kind = e.kind % kCritical + critical;
    f.value = e.value;
    f.anger = e.anger;
    f.dead = e.dead;
    return f;
}

// Null info gives null; init also refuses a general that the catalogue does not hold.
MySprite* MySprite::MySpriteCreate(const GenarlInfo* info) {
    if (!info) return nullptr;
    return createWithInit(new MySprite(), [info](MySprite* s) { return s->init(*info); });
}

// Linear search, first match wins. The pointer aims into the catalogue's own list, so it holds
// only while that list is unchanged; callers must expect null for an unknown id.
const SoldierInfo* MySprite::getSoldierInfo(int32_t id) {
    for (const SoldierInfo& s : RMSAction7028::instance()->soldiers)
        if (s.soldierId == id) return &s;
    return nullptr;
}

const MethodInfo* MySprite::getMethodInfo(int32_t id) {
    for (const MethodInfo& m : RMSAction7029::instance()->methods)
        if (m.methodId == id) return &m;
    return nullptr;
}

bool MySprite::init(const GenarlInfo& info) {
    if (!Node::init()) return false;
    const GenarlInfo* catalogue = RMSAction7013::instance()->getRmsGenarlInfoById(info.generalId);
    if (!catalogue) return false;
    info_ = info;
    // Applied to the whole node near the end of init. Marks added to the node use 1 / bodyScale_
    // to come out at full size: 2 * 0.5 = 1 on the smaller cards.
    bodyScale_ = catalogue->kind == 5 ? 1.f : 0.5f;
    const bool side2 = info_.side == 2;

    body_ = picture("1111");
    // An empty sprite replaces a missing picture, so the rest of init can use body_ without a
    // check.
    if (!body_) body_ = Sprite::create();
    const Size size = body_->getContentSize();
    const float W = size.width, H = size.height;
    setContentSize(size);
    if (gl::Texture2D* texture = body_->getTexture()) {
        Sprite* swell = Sprite::createWithTexture(texture);
        swell->setOpacity(100);
        swell->setPosition(0, -12);
        addChild(swell, 0, kTagSwell);
    }
    body_->setPosition(0, -12);
    addChild(body_);

    // A quality step below 1 names no frame picture; the rest of the card is drawn.
    if (catalogue->quality >= 1) {
        if (Sprite* frame = picture(strFormat("110%d", catalogue->quality))) {
            frame->setScale(0.8f);
            frame->setAnchorPoint(Point(0, 1));
            if (side2) {
                frame->setFlipX(true);
                // Flipping mirrors the picture but not the anchor, so the left edge is worked out
                // from the right: W = 100 and a frame 50 wide give 100 - 40 - 8 = 52, leaving 8
                // free at the right.
                frame->setPosition(W - 0.8f * frame->getContentSize().width - 8, H);
            } else {
                frame->setPosition(8, H);
            }
            body_->addChild(frame);
        }
    }
    if (const SoldierInfo* figureOf = getSoldierInfo(info_.generalId)) {
        if ((figure_ = picture(figureOf->picture))) {
            figure_->setPosition(W / 2, H / 2 + 22);
            figure_->setFlipX(!side2);
            body_->addChild(figure_, 1);
        }
    }
    if (info_.generalType > 0) {
        if (Sprite* badge = picture("4010")) {
            const Size b = badge->getContentSize();
            badge->setPosition(side2 ? W - b.width / 2 : b.width / 2, H - b.height / 2);
            if (Sprite* type = picture(strFormat("400%d", info_.generalType))) {
                type->setPosition(b.width / 2 + 3, b.height / 2 + 5);
                badge->addChild(type);
            }
            body_->addChild(badge, 1);
        }
    }

    const float gaugeX = side2 ? 10 : W - 10;
    Sprite* gauge = picture("1117");
    // Gauge, glow and cover share this x and bottom edge so that they lie on one another; without
    // a gauge the height is 0 and the other two sit at H.
    const float gaugeH = gauge ? gauge->getContentSize().height : 0;
    if (gauge) {
        gauge->setAnchorPoint(Point(0.5f, 0));
        gauge->setPosition(gaugeX, H - gaugeH);
        body_->addChild(gauge, 0, kTagGauge);
    }
    if (Sprite* glowSheet = picture("1118")) {
        Sprite* glow = Sprite::createWithTexture(glowSheet->getTexture(), Rect(0, 0, kGlowCellW, kGlowCellH));
        glow->setAnchorPoint(Point(0.5f, 0));
        glow->setScale(H / kGlowCellH);
        glow->setFlipX(!side2);
        glow->setPosition(gaugeX, H - gaugeH);
        // Hidden at first, because changeMpSp takes a visible glow as one already playing.
        glow->setVisible(false);
        body_->addChild(glow, 0, kTagGlow);
    }
    if (Sprite* cover = picture("1116")) {
        gaugeSize_ = cover->getContentSize();
        cover->setAnchorPoint(Point(0.5f, 0));
        cover->setPosition(gaugeX, H - gaugeH);
        body_->addChild(cover, 0, kTagGaugeCover);
    }
    // Needs gauge, glow, cover and gaugeSize_ in place, so it follows them.
    changeMpSp(info_.anger);

    int i = 0;
    for (const GeneralAddInfo& bonus : info_.bonuses) {
        if (bonus.kind == 1) {
            if (Sprite* icon = picture("694005001")) {
                icon->setScale(0.5f);
                icon->setPosition(side2 ? W - 22 : 22, i * (icon->getContentSize().height / 2 + 3) + 50);
                body_->addChild(icon, kZIcon);
            }
        }
        // Counts bonuses of other kinds too, so an icon's row is its place in the list: the third,
        // with an icon 40 high, sits at 2 * 23 + 50 = 96.
        ++i;
    }
    // State icons start above the rows taken by the bonuses; the cap keeps the count within
    // int16_t.
    iconCount_ = static_cast<int16_t>(std::min<size_t>(info_.bonuses.size(), 1000));

    if (info_.hp < 1) showFailMark();
    setScale(bodyScale_);
    hpShown_ = info_.hp > 0 ? info_.hp : 0;

    if ((hpBar_ = ControlSlider::create(FIT_STR("1301", "png"), FIT_STR("1302", "png"), FIT_STR("1334", "png")))) {
        // The range goes in before the value, so the value is set against the right limits, and a
        // negative maximum becomes 0. The bar is disabled because it only displays.
        hpBar_->setMinimumValue(0);
        hpBar_->setMaximumValue(static_cast<float>(std::max(info_.maxHp, 0)));
        hpBar_->setValue(static_cast<float>(hpShown_));
        hpBar_->setEnabled(false);
        hpBar_->setPosition(W / 2, hpBar_->getContentSize().height / 2 + 5);
        body_->addChild(hpBar_);
    }
    if (CCLabelExtShadow* name = CCLabelExtShadow::create(info_.name.c_str(), "STLiti", 16)) {
        name->setPosition(W / 2, 30);
        body_->addChild(name);
    }
    return true;
}

void MySprite::changeMpSp(int anger) {
    // A negative anger would cut a rectangle taller than the gauge.
    const int c = std::clamp(anger, 0, 100);
    Node* gauge = body_ ? body_->getChildByTag(kTagGauge) : nullptr;
    auto* cover = body_ ? dynamic_cast<Sprite*>(body_->getChildByTag(kTagGaugeCover)) : nullptr;
    auto* glow = body_ ? dynamic_cast<Sprite*>(body_->getChildByTag(kTagGlow)) : nullptr;
    if (cover) {
        // The cover hides the part not yet filled: at anger 40 and a height of 80, d is 32, so the
        // cover keeps its top 48 and moves up by 32, baring the lowest 32 of the gauge.
        const float d = static_cast<float>(c) * gaugeSize_.height / 100;
        cover->setTextureRect(Rect(0, 0, gaugeSize_.width, gaugeSize_.height - d));
        if (gauge) cover->setPosition(gauge->getPositionX(), gauge->getPositionY() + d * gauge->getScaleY());
    }
    if (c == 100) {
        // The visibility check keeps a repeated 100 from stacking a second loop on the glow.
        if (glow && !glow->isVisible()) playGlow();
        if (cover) cover->setVisible(false);
        if (gauge) gauge->setVisible(false);
    } else {
        if (cover) cover->setVisible(true);
        if (gauge) gauge->setVisible(true);
        if (glow) {
            glow->stopAllActions();
            glow->setVisible(false);
        }
    }
}

// Steps through three cells side by side in the sheet, cell 2 starting at x = 38; the ten frames
// take 2 s a round, whatever addSpeed_ is. body_ must be set, which changeMpSp ensures by finding
// the glow first.
void MySprite::playGlow() {
    auto* glow = dynamic_cast<Sprite*>(body_->getChildByTag(kTagGlow));
    if (!glow || !glow->getTexture()) return;
    Animation* animation = Animation::create();
    animation->setDelayPerUnit(0.2f);
    for (int cell : {1, 2, 3, 2, 1, 3, 2, 3, 1, 2})
        animation->addFrame(SpriteFrame::create(glow->getTexture(),
                                                Rect((cell - 1) * kGlowCellW, 0, kGlowCellW, kGlowCellH)));
    glow->setVisible(true);
    glow->runAction(RepeatForever::create(Animate::create(animation)));
}

// Depends on skillId_ from the latest attackPlay; with id 0 the attack is no combo, whatever
// method the general has.
bool MySprite::getIsJiaJi() const {
    if (skillId_ == 0) return false;
    const MethodInfo* method = getMethodInfo(info_.methodId);
    return method && method->kind == kKindCombo;
}

CCMPlayer* MySprite::getCmPayer(const std::string& name) {
    return battle::clip(name, this, 0.1f * addSpeed_, 1);
}

// --- attack

void MySprite::attackPlay(const Point& from, const Point& to, int type, int16_t skillId, bool basic) {
    // Stored before anything else, since getIsJiaJi and the steps that run after a delay read
    // these fields, not the arguments.
    basicFlag_ = basic;
    fromPoint_ = from;
    toPoint_ = to;
    skillId_ = skillId;
    const float u = addSpeed_;
    // Type 2 shows nothing and ends the attack at once; type 1 shows a mark for 0.8 u and then
    // goes on; other values start straight away. A combo is announced to the delegate instead, and
    // the attack itself waits until zfActionStart is called.
    if (type == 2) {
        attackPlayOver();
        return;
    }
    if (type == 1) {
        if (Sprite* mark = picture("w_7003")) {
            mark->setScale(1 / bodyScale_);
            addChild(mark, 2);
            mark->runAction(Sequence::create(DelayTime::create(0.8f * u), RemoveSelf::create()));
        }
        runAction(Sequence::create(DelayTime::create(0.8f * u), CallFunc::create([this] {
                                       if (getIsJiaJi() && delegate_) delegate_->notifyMySpriteAnimateStar(this);
                                       else zfActionStart();
                                   })));
        return;
    }
    if (getIsJiaJi()) {
        if (delegate_) delegate_->notifyMySpriteAnimateStar(this);
        return;
    }
    zfActionStart();
}

void MySprite::zfActionStart() {
    const float u = addSpeed_;
    if (info_.generalType == 4 || info_.generalType == 5) {
        if (!body_) {
            animationForPlayEffect_Attack();
            return;
        }
        body_->setScale(1.1f);
        body_->setOpacity(255);
        // Types 4 and 5 flash in place, and the effect waits until the callback has put scale and
        // opacity back. The lunge further down runs together with its effect.
        body_->runAction(Sequence::create(Spawn::create(ScaleTo::create(0.2f * u, 1.3f), FadeTo::create(0.2f * u, 50)),
                                          CallFunc::create([this] {
                                              body_->setScale(1);
                                              body_->setOpacity(255);
                                              animationForPlayEffect_Attack();
                                          })));
        return;
    }
    if (Node* swell = getChildByTag(kTagSwell)) {
        // Starts to grow at 0.11 u, just as the lunge's forward step begins (0.03 + 0.08).
        swell->runAction(Sequence::create(DelayTime::create(0.11f * u), ScaleTo::create(0.1f * u, 1.25f),
                                          DelayTime::create(0.08f * u), ScaleTo::create(0.03f * u, 1)));
    }
    const float s = side1Sign(), t = 0.03f * u;
    auto step = [&](float degrees, float dx) {
        return Spawn::create(RotateBy::create(t, degrees * s), MoveBy::create(t, Point(dx * s, 0)));
    };
    // The steps cancel out, so the card ends where it began: -10 + 30 - 20 + 0 degrees and -25 +
    // 70 - 55 + 10 in x. Changing one alone would make the card drift with each attack.
    runAction(Sequence::create(step(-10, -25), DelayTime::create(0.08f * u), step(30, 70), DelayTime::create(0.05f * u),
                               step(-20, -55), DelayTime::create(0.05f * u), step(0, 10), DelayTime::create(0.05f * u)));
    // The duel close-up finishes the battle's own attacks in a championship
    // battle; a counter-attack has no close-up, so it plays its effect.
    if (!isDuelBattle() || basicFlag_) animationForPlayEffect_Attack();
}

// Takes the clip names from the soldier for a basic attack and from the method for a skill. Each
// way out has to lead to moveStep, now or later, or the attack would not end.
void MySprite::animationForPlayEffect_Attack() {
    battle::ClipNames names;
    const float u = addSpeed_;
    const bool basic = playsBasic();
    if (basic) {
        const SoldierInfo* soldier = getSoldierInfo(info_.soldierId);
        if (!soldier) {
            moveStep();
            return;
        }
        names = battle::clipNamesOf(*soldier);
    } else {
        const MethodInfo* method = getMethodInfo(info_.methodId);
        rangeType_ = method ? battle::rangeTypeOf(*method) : 0;
        const bool combo = getIsJiaJi();
        if (!combo && delegate_) delegate_->notifyMySpriteMethodName(this);
        // An x of 0 counts as no target; moveStep tests the same and ends the attack.
        if (!method || toPoint_.x == 0) {
            moveStep();
            return;
        }
        names = battle::clipNamesOf(*method);
    }
    if (names.attack.size() < 2) {
        moveStep();
        return;
    }
    playEffect(names.attackSound);
    if (CCMPlayer* clip = getCmPayer(names.attack)) {
        clip->setUpdateElapsed(0.05f * u);
        clip->setScale(3);
        const Size c = clip->getContentSize();
        if (info_.side == 2) {
            clip->setPosition(-c.width, -c.height / 2 - 30);
        } else {
            clip->setFaceTo(1);
            clip->setPosition(0, -c.height / 2 - 30);
        }
        addChild(clip, 0, basic ? kTagBasicClip : kTagSkillClip);
        if (!basic && getIsJiaJi() && delegate_) delegate_->notifyBattleShakeStart(this, battle::clipLength(clip));
    } else if (!basic) {
        // A skill goes on when its clip reports its end; with no clip there is no such report, so
        // the next step is called here.
        moveStep();
        return;
    }
    if (basic) {
        // A basic attack does not wait for its clip, whose tag has no case in
        // notifyCCMPlayerEndAnimation; a fixed 0.15 s, not scaled by addSpeed_, leads on to
        // moveStep.
        Action* wait = Sequence::create(DelayTime::create(0.15f), CallFuncN::create(this, sel(&MySprite::animationForPlayMove)));
        wait->setTag(kTagBasicMove);
        runAction(wait);
    }
}

void MySprite::animationForPlayMove(Node*) {
    moveStep();
}

void MySprite::moveStep() {
    std::string name;
    if (playsBasic()) {
        if (const SoldierInfo* soldier = getSoldierInfo(info_.soldierId)) name = battle::clipNamesOf(*soldier).move;
    } else if (const MethodInfo* method = getMethodInfo(info_.methodId)) {
        name = battle::clipNamesOf(*method).move;
    }
    CCBinData* data = toPoint_.x == 0 ? nullptr : battle::clipData(name);
    // Without a target or clip data there is nothing to send, so the attack ends here. Otherwise
    // it stays open until a clip tagged kTagMoveClip reports its end to this sprite.
    if (!data) {
        attackPlayOver();
        return;
    }
    // Keeps the data alive through the callback only; a delegate that needs it longer has to
    // retain it.
    data->autorelease();
    if (delegate_) delegate_->notifyMoveAnimate(this, data, battle::clipPictures(name));
}

void MySprite::notifyCCMPlayerEndAnimation(CCMPlayer* player, int) {
    // The delegate may drop this sprite in a callback, so the guard holds it until the switch is
    // done.
    RetainGuard<MySprite> keep(this);
    // Read before the removal, which may destroy the player.
    const int tag = player->getTag();
    player->stopAnimation();
    player->removeFromParentAndCleanup(true);
    switch (tag) {
        case kTagSkillClip:
            moveStep();
            break;
        case kTagDefenceClip:
            if (delegate_) delegate_->notifyBattleShakeOver(this);
            break;
        case kTagMoveClip:
            attackPlayOver();
            break;
        default:
            break;
    }
}

void MySprite::attackPlayOver() {
    // Comes before the delegate call, so a fighter whose actions were paused does not stay frozen
    // after its turn.
    getActionManager()->resumeTarget(this);
    if (delegate_) delegate_->notifyMySpriteAnimateOver(this);
}

// --- defence

void MySprite::updataGenarlState(const FighterEffect& effect, const GenarlInfo* attackerInfo,
                                 int32_t attackerGeneralId, int16_t skillId, int side, bool counter) {
    RetainGuard<MySprite> keep(this);
    curEffect_ = effect;
    attackerGeneralId_ = attackerGeneralId;
    // The attacker's details are copied, so attackerInfo need not outlive the call; with null they
    // fall to 0.
    attackerType_ = attackerInfo ? attackerInfo->generalType : 0;
    attackerSoldierId_ = attackerInfo ? attackerInfo->soldierId : 0;
    attackerMethodId_ = attackerInfo ? attackerInfo->methodId : 0;
    attackerIsSelf_ = attackerInfo && attackerInfo->generalId == info_.generalId &&
                      attackerInfo->ownerId == info_.ownerId;
    actionSkillId_ = skillId;
    effectSide_ = side;
    const float u = addSpeed_;
    // With counter set, hp and anger stay as shown. Otherwise the value is added with its sign:
    // 300 and -120 leave 180. The sum may fall below 0, which reduceSoldier treats like 0.
    if (!counter) {
        hpShown_ += effect.value;
        if (hpBar_) hpBar_->setValue(static_cast<float>(hpShown_));
        changeMpSp(effect.anger);
    }
    if (curEffect_.kind != 0) {
        if (curEffect_.kind >= kCritical) {
            if (Sprite* mark = picture("w_7003")) {
                mark->setScale(1 / bodyScale_);
                mark->setAnchorPoint(Point(0.5f, -0.4f));
                addChild(mark, 2);
                mark->runAction(Sequence::create(ScaleBy::create(0.1f * u, 1.6f), ScaleBy::create(0.2f * u, 0.4f),
                                                 RemoveSelf::create()));
            }
            // Takes the mark off so that later steps see the plain kind: 103 becomes 3, and 100
            // becomes 0, which createCurStatUn ignores.
            curEffect_.kind -= kCritical;
        }
        // For this kind createCurStatUn would also launch the answering attack, so it is not
        // called here.
        if (curEffect_.kind != kKindCounter) createCurStatUn();
    }

    int row = iconCount_;
    const int count = static_cast<int>(std::min<size_t>(curEffect_.states.size(), 64));
    // The old icon goes first, so a state that ended loses its icon and one that lasts does not
    // get two. Only states with an icon take a row: with one bonus, states 2 and 8 land in rows 1
    // and 2.
    for (int b = 0; b < count; ++b) {
        if (body_) body_->removeChildByTag(kTagIcon + b);
        if (curEffect_.states[static_cast<size_t>(b)] != 1) continue;
        const char* icon = b == 2 ? "694003001" : b == 3 ? "694001001" : b == 5 ? "694002001" : b == 8 ? "694004001" : nullptr;
        if (icon) addStateIcon(icon, b, row++);
    }
    defendPly();
}

void MySprite::addStateIcon(const char* name, int index, int row) {
    if (!body_) return;
    Sprite* icon = picture(name);
    if (!icon) return;
    icon->setScale(0.5f);
    const float W = getContentSize().width;
    icon->setPosition(info_.side == 2 ? W - 22 : 22, row * (icon->getContentSize().height / 2 + 2) + 50);
    body_->addChild(icon, kZIcon, kTagIcon + index);
}

void MySprite::defendPly() {
    // A fighter's effect on itself gets no defence clip, and the delegate hears at once.
    if (attackerIsSelf_ && effectSide_ == info_.side) {
        if (delegate_) delegate_->notifyMyDefAnimateOver(this);
        return;
    }
    const bool friendly = effectSide_ == info_.side;
    bool known = false;
    battle::ClipNames names;
    if (actionSkillId_ == 0 || basicFlag_) {
        if (const SoldierInfo* soldier = getSoldierInfo(attackerSoldierId_)) {
            names = battle::clipNamesOf(*soldier);
            known = true;
        }
    } else if (const MethodInfo* method = getMethodInfo(attackerMethodId_)) {
        names = battle::clipNamesOf(*method);
        known = true;
    }
    const std::string& clipName = friendly ? names.friendlyDefence : names.hostileDefence;
    if (known && clipName.size() >= 2 && !isDuelBattle()) {
        playEffect(names.defenceSound);
        if (CCMPlayer* clip = getCmPayer(clipName)) {
            clip->setScale(2.8f);
            const float H = getContentSize().height;
            if (info_.side == 2) {
                clip->setPosition(-clip->getContentSize().width, -H / 2 + 30);
            } else {
                clip->setFaceTo(1);
                clip->setPosition(0, -H / 2 + 30);
            }
            addChild(clip, 1, kTagDefenceClip);
        }
    }
    // Told as soon as the clip has started, not when it ends; the end comes separately as
    // notifyBattleShakeOver.
    if (delegate_) delegate_->notifyMyDefAnimateOver(this);
}

void MySprite::createCurStatUn() {
    // Indexed by kind, with entry 0 as filler: kind 2 shows w_7004 and kind 4 shows w_7002.
    static constexpr int kMarks[] = {0, 1, 4, 5, 2};
    const int kind = curEffect_.kind;
    // Kinds above 4 have no mark.
    if (kind < 1 || kind > 4) return;
    const float u = addSpeed_;
    Sprite* mark = picture(strFormat("w_700%d", kMarks[kind]));
    if (mark) {
        mark->setScale(1 / bodyScale_);
        addChild(mark, 2, kind);
        mark->runAction(Sequence::create(DelayTime::create(0.8f * u), RemoveSelf::create()));
    }
    if (kind != kKindCounter) return;
    // The timer sits on the sprite, not on the mark, so the answer comes even when the mark has no
    // picture.
    runAction(Sequence::create(DelayTime::create(0.8f * u), CallFunc::create([this] {
                                   attackPlay(dPoint_, answeredPoint_, 0, skillId_, true);
                               })));
}

void MySprite::reduceSoldier(bool final) {
    // Defeat counts only on the final call; before that a fighter at 0 staggers or shakes like any
    // other. Attackers of types 4 and 5 cause a shake even if no hp was lost.
    if (hpShown_ <= 0 && final) {
        reduceStart();
        runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create(this, sel(&MySprite::reduceOver))));
    } else if (attackerType_ == 4 || attackerType_ == 5) {
        showShakeEffect(0);
    } else if (curEffect_.value < 0) {
        reduceStart();
    }
}

void MySprite::reduceStart() {
    const float s = side1Sign(), t = 0.03f * addSpeed_, w = 0.05f * addSpeed_;
    auto step = [&](float degrees, float dx) {
        return Spawn::create(RotateBy::create(t, degrees * s), MoveBy::create(t, Point(dx * s, 0)));
    };
    // Turns and shifts add up to 0 (-5 + 15 - 10 and -12 + 35 - 23), so the card returns to its
    // place.
    runAction(Sequence::create(step(-5, -12), DelayTime::create(w), step(15, 35), DelayTime::create(w), step(-10, -23)));
}

void MySprite::reduceOver() {
    changeMpSp(0);
    showFailMark();
}

void MySprite::showShakeEffect(float delay) {
    const float u = addSpeed_, t = 0.06f * u;
    // A closed path again, -8 + 25 - 18 + 1 = 0; delay is in units of u, not seconds.
    runAction(Sequence::create(DelayTime::create(delay * u), MoveBy::create(t, Point(-8, 0)), MoveBy::create(t, Point(25, 0)),
                               MoveBy::create(t, Point(-18, 0)), MoveBy::create(t, Point(1, 0))));
}

void MySprite::showFailMark() {
    // The tag keeps a beaten fighter from being stamped twice, as init may already have done it.
    if (!body_ || body_->getChildByTag(kTagFailMark)) return;
    Sprite* mark = picture("1115");
    if (!mark) return;
    const float u = addSpeed_;
    const Size b = body_->getContentSize();
    mark->setPosition(b.width / 2, b.height / 2);
    mark->setScale(6);
    mark->setOpacity(0);
    body_->addChild(mark, 100, kTagFailMark);
    // Slams down from 6 to 1.7, rebounds to 2.3 and rests at 2.
    mark->runAction(Sequence::create(Spawn::create(FadeIn::create(0.2f * u), ScaleTo::create(0.2f * u, 1.7f)),
                                     ScaleTo::create(0.05f * u, 2.3f), ScaleTo::create(0.03f * u, 2)));
}
