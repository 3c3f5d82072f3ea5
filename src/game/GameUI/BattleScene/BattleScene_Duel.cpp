// The duel close-up of a championship battle (type 8): both generals'
// portraits meet in the middle over a dark layer on every attack.
#include <string>

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/render/Sprite.h"
#include "framework/SoundController.h"
#include "framework/StringUtils.h"
#include "game/GameUI/BattleScene/BattleHelpers.h"
#include "game/GameUI/BattleScene/BattleScene.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/BattleData.h"

using namespace engine;

namespace {

// What the close-up shows for one side at the end. Both flags false means the portrait goes back
// to its slot without turning red.
struct Outcome {
    bool beaten = false;
    bool hurt = false;
};

}  // namespace

// Hands control back to the fight by sending the same report a fighter sends when its attack ends.
// The serial ties the delayed call to its own action: if the fight has moved on or stopped by
// then, the call does nothing.
void BattleScene::duelOver(int serial) {
    if (serial != actionSerial_ || !fighting_) return;
    notifyMySpriteAnimateOver(curAttacker_);
}

// Schedules the whole close-up at once as independent action sequences that meet only because
// their delays add up to the same moments. Changing one duration means checking the sums in the
// target's, attacker's, strikes' and sound's sequences.
void BattleScene::startDuel(const BattleLog& log) {
    const Size win = Director::instance()->getWinSize();
    const float u = timeUnit_, m = 0.3f * u, A = 0.34f * u, B = 0.2f * u, C = 0.1f * u, D = 0.05f * u,
                E = 0.08f * u;
    // This layer parents the portraits and strikes, so removing it takes them away too, whatever
    // they are still playing.
    LayerColor* black = LayerColor::create(ccColor4B{0, 0, 0, 255}, win.width, win.height);
    black->setOpacity(0);
    addChild(black, 10, kTagTransient);
    black->runAction(Sequence::create(FadeTo::create(0.5f, 168), DelayTime::create(2 * u), FadeTo::create(0.5f, 0),
                                      DelayTime::create(u), RemoveSelf::create()));
    const int serial = actionSerial_;
    // Runs on the scene, not on the dark layer, and is set before any picture is loaded, so the
    // fight continues even when a portrait is missing. At 2.4u it fires while the portraits are
    // still playing their endings.
    runAction(Sequence::create(DelayTime::create(2.4f * u), CallFunc::create([this, serial] { duelOver(serial); })));

    // Each side's outcome: its last fighter (in slot order) with an effect.
    Outcome outcomes[2];
    for (int side = 1; side <= 2; ++side) {
        const auto& effects = side == 1 ? log.effects1 : log.effects2;
        for (int s = 0; s < kSlots; ++s) {
            const MySprite* f = slots_[s + (side == 2 ? kSlots : 0)].fighter;
            if (!f) continue;
            for (const EffectGernal& e : effects) {
                if (f->getInfo().generalId != e.generalId || f->getInfo().ownerId != e.ownerId) continue;
                // Assigned, not merged, so a later matching effect replaces an earlier one. A
                // value of -50 with dead 0 gives hurt; the same value with dead 1 gives beaten
                // only; a positive value clears both.
                outcomes[side - 1] = {e.dead == 1, e.dead != 1 && e.value < 0};
            }
        }
    }

    // Starts a portrait small and transparent at the fighter's head point and gives it to the dark
    // layer. Returns null when the picture can't be loaded, so callers must check.
    auto portraitOf = [&](const MySprite* f, int index) -> Sprite* {
        Sprite* p = picture(strFormat("3312%d", f->getInfo().generalType + 6));
        if (!p) return nullptr;
        const bool side1 = f->getSide() != 2;
        p->setScale(0.4f);
        // Type 1 is mirrored on side 1, and other types on side 2.
        p->setFlipX((f->getInfo().generalType != 1) != side1);
        p->setPosition(slots_[index].headPoint);
        p->setOpacity(0);
        black->addChild(p, 2);
        if (Sprite* glare = picture("33131")) {
            const Size s = p->getContentSize();
            glare->setOpacity(0);
            glare->setScale(0.7f);
            glare->setPosition(s.width / 2, s.height / 2);
            p->addChild(glare);
            // The wait of A + m lets the portrait fade in and reach its place first; as a child of
            // the portrait, the glare then moves with it.
            glare->runAction(Sequence::create(DelayTime::create(A + m), FadeTo::create(0.02f, 100),
                                              Spawn::create(FadeTo::create(m, 210), ScaleTo::create(m, 1.2f)),
                                              DelayTime::create(C), RemoveSelf::create()));
        }
        return p;
    };
    // Builds the last part of a portrait's sequence, chosen by its side's outcome. Every branch
    // ends by removing the portrait.
    auto finish = [&](const MySprite* f, int index) -> FiniteTimeAction* {
        const bool side1 = f->getSide() != 2;
        const Outcome& o = outcomes[side1 ? 0 : 1];
        if (o.beaten) {
            // Side 2's points mirror side 1's, with x becoming 480 - x: -60 gives 540 and 60 gives
            // 420.
            BezierConfig path = side1 ? BezierConfig{Point(-60, 280), Point(60, 340), Point(-20, 320)}
                                      : BezierConfig{Point(540, 280), Point(420, 340), Point(500, 320)};
            // The spin is ten quarter turns of 0.1 s, so it takes one second at any speed, while
            // the flight and shrinking scale with u.
            return Sequence::create(DelayTime::create(1.5f * u),
                                    Spawn::create(Repeat::create(RotateBy::create(0.1f, side1 ? -90.f : 90.f), 10),
                                                  BezierTo::create(0.7f * u, path), ScaleTo::create(0.7f * u, 0.2f)),
                                    RemoveSelf::create());
        }
        // The unhurt case waits as long as the red tint takes, so both return at the same time.
        // The casts give the two branches a common pointer type, which the conditional operator
        // needs.
        return Sequence::create(DelayTime::create(1.5f * u + 0.1f),
                                o.hurt ? static_cast<FiniteTimeAction*>(TintTo::create(m, 255, 0, 0))
                                       : static_cast<FiniteTimeAction*>(DelayTime::create(m)),
                                Spawn::create(MoveTo::create(m, slots_[index].position), ScaleTo::create(m, 0.8f)),
                                Spawn::create(FadeOut::create(m), ScaleTo::create(m, 0.1f)), RemoveSelf::create());
    };

    const MySprite* target = getFighter(targetIndex_);
    const MySprite* attacker = curAttacker_;
    Sprite* targetPortrait = target ? portraitOf(target, targetIndex_) : nullptr;
    // Zero without a target portrait, so the attacker's distance below can still be worked out.
    const float targetHalf = targetPortrait ? targetPortrait->getContentSize().width / 2 : 0;
    if (targetPortrait) {
        const bool side1 = target->getSide() != 2;
        const float g = side1 ? -10.f : 10.f;
        // The delays add up to A + 2m + B + 2C + D = 1.39u, when the attacker's own nudge starts.
        // Both nudges go the same way, so the target is pushed back by the blow and then returns.
        targetPortrait->runAction(Sequence::create(
            FadeIn::create(A),
            Spawn::create(MoveTo::create(m, Point(side1 ? 120 : win.width - 120, win.height / 2)), ScaleTo::create(m, 1)),
            DelayTime::create(m + B + C + C + D), MoveBy::create(E, Point(g, 0)), MoveBy::create(E, Point(-g, 0)),
            finish(target, targetIndex_)));
        // Puts the strikes 14 to the right of the target's edge that faces the attacker. With a
        // width of 480 and a half width of 50, that is 184 on side 1 and 324 on side 2.
        const float x = side1 ? 134 + targetHalf : win.width - 106 - targetHalf;
        int k = 0;
        for (const char* name : {"33132", "33133", "33134"}) {
            Sprite* strike = picture(name);
            if (!strike) continue;
            strike->setOpacity(0);
            strike->setScale(1.4f);
            strike->setPosition(x, win.height / 2 + 20);
            black->addChild(strike, 1);
            // The first strike appears at 1.34u, as the attacker's dash ends, and the next ones
            // 0.15u apart. The counter grows only for pictures that loaded, so a missing one
            // leaves no gap in time.
            strike->runAction(Sequence::create(DelayTime::create(A + m + m + B + C + C + 0.15f * u * static_cast<float>(k++)),
                                               FadeIn::create(0.01f), FadeOut::create(0.3f * u), RemoveSelf::create()));
        }
    }
    if (!attacker) return;
    Sprite* attackerPortrait = portraitOf(attacker, attackerIndex_);
    if (!attackerPortrait) return;
    const bool side1 = attacker->getSide() != 2;
    // The gap between the facing edges of the two portraits at full scale. With a width of 480 and
    // both portraits 100 wide, v is 140: from 120 the attacker draws back to 50, then dashes 210
    // to 260, where its right edge meets the target's left edge at 310.
    float v = win.width - 240 - attackerPortrait->getContentSize().width / 2 - targetHalf;
    if (!side1) v = -v;
    const float f = side1 ? 10.f : -10.f;
    attackerPortrait->runAction(Sequence::create(
        FadeIn::create(A),
        Spawn::create(MoveTo::create(m, Point(side1 ? 120 : win.width - 120, win.height / 2)), ScaleTo::create(m, 1)),
        DelayTime::create(m), MoveBy::create(B, Point(-v / 2, 0)), DelayTime::create(C),
        MoveBy::create(C, Point(1.5f * v, 0)), DelayTime::create(D), MoveBy::create(E, Point(f, 0)),
        MoveBy::create(E, Point(-f, 0)), finish(attacker, attackerIndex_)));
    if (MySprite::getSoldierInfo(attacker->getInfo().soldierId)) {
        const int type = attacker->getInfo().generalType;
        const std::string sound =
            std::string("music_at_") + (type == 3 ? "1.mp3" : type == 2 ? "4.mp3" : type == 1 ? "2.mp3" : "");
        // Timed to the end of the dash, 1.34u in. The name is captured by value because the call
        // runs after this method has returned.
        runAction(Sequence::create(DelayTime::create(A + m + m + B + C + C),
                                   CallFunc::create([sound] { SoundController::Instance()->playEfSound(sound); })));
    }
}
