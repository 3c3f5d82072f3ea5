/*
 * Plays out a battle that is already decided, or presents a boss to challenge or pass by. For a
 * met player, init runs timed actions on two sprites; the loser's sequence ends in fightOver,
 * which puts up the message, the stamp and the buttons, so nothing can be pressed before the
 * result shows. For a boss, the other init lays out card, text and two buttons at once. In both
 * cases the buttons lead to buttonPressed, which tells them apart by tag, reports to the delegate
 * at most once and closes the card.
 */
#include "game/GameUI/GoOrdealModel/GoOrdealRusultLayer.h"

#include "CCKit/CCButton.h"
#include "CCKit/CCLabelExtHTML.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/base/Array.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "framework/CCLocalizedString.h"
#include "framework/StringUtils.h"
#include "game/GameUI/GoOrdealModel/GoOrdealRusultLayerDelegate.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/GameUI/common/HeroCardLayer.h"
#include "game/GameUI/common/RichText.h"
#include "game/GameUI/common/WindowParts.h"
#include "game/data/RmsBossData.h"

using namespace engine;
using namespace window_parts;

namespace {

// 0.12 s times 17 frames is 2.04 s; the fighters' approach uses the same time, so it ends with the
// last frame.
constexpr float kFightTime = GoOrdealRusultLayer::kFrameDelay * GoOrdealRusultLayer::kFightFrames;
constexpr float kFlightTime = 0.5f;
// 25 turns of 0.02 s take 0.5 s, the same as kFlightTime, so the spin ends with the flight.
constexpr int kTurns = 25;
constexpr float kTurnTime = 0.02f;

// A fighter from a sheet of eight frames in a row: sixteen frames, then the
// first again. A missing sheet gives an empty sprite that only waits.
Sprite* fighter(const char* sheet, float w, float h, Animate** fight) {
    // k runs 0 to 15 and the column is k % 8, so the eight pictures play twice; i = 16 gives k =
    // 0, the first picture again.
    Array* frames = Array::create();
    for (int i = 0; i < GoOrdealRusultLayer::kFightFrames; ++i) {
        const int k = i % 16;
        if (SpriteFrame* f = SpriteFrame::create(FIT_STR(sheet, "png"), Rect(float(k % 8) * w, 0, w, h)))
            frames->addObject(f);
    }
    Sprite* s = nullptr;
    // All frames or none: one frame that fails to load leaves the count below 17, and the fighter
    // becomes the empty sprite. *fight is written on either path, so the caller can test it for
    // null.
    if (frames->count() == GoOrdealRusultLayer::kFightFrames) {
        s = Sprite::createWithSpriteFrame(static_cast<SpriteFrame*>(frames->objectAtIndex(0)));
        *fight = Animate::create(Animation::createWithFrames(frames, GoOrdealRusultLayer::kFrameDelay));
    }
    if (!s) {
        s = Sprite::create();
        *fight = nullptr;
    }
    return s;
}

// Moves, shrinks, fades and spins at once. With a turn of -30 the 25 steps add up to -750 degrees,
// a little over two full turns.
FiniteTimeAction* flyOff(float dx, float turn) {
    return Spawn::create(MoveBy::create(kFlightTime, Point(dx, 60)), ScaleTo::create(kFlightTime, 0.1f),
                         FadeOut::create(kFlightTime), Repeat::create(RotateBy::create(kTurnTime, turn), kTurns));
}

}  // namespace

// The delegate is set before init. When init fails, the layer made here is released and the caller
// gets null.
GoOrdealRusultLayer* GoOrdealRusultLayer::create(const ArenaUserInfo* player, GoOrdealRusultLayerDelegate* delegate) {
    auto* layer = new GoOrdealRusultLayer();
    layer->delegate_ = delegate;
    if (layer->init(player)) return layer;  // the scene's, autoreleased
    layer->release();
    return nullptr;
}

GoOrdealRusultLayer* GoOrdealRusultLayer::create(const RmsBossInfo* boss, const char* text,
                                                 GoOrdealRusultLayerDelegate* delegate) {
    auto* layer = new GoOrdealRusultLayer();
    layer->delegate_ = delegate;
    if (layer->init(boss, text)) return layer;
    layer->release();
    return nullptr;
}

// 2.04 s of fight and 0.5 s of flight give 2.54 s, the moment the loser's sequence reaches
// fightOver.
float GoOrdealRusultLayer::resultDelay() { return kFightTime + kFlightTime; }

bool GoOrdealRusultLayer::init(const ArenaUserInfo* player) {
    if (!player || !MaskLayer::init(ccColor4B{0, 0, 0, 120})) return false;
    // A copy, because fightOver and buttonPressed read the record long after the caller's pointer
    // may have gone.
    player_ = *player;
    const Size win = Director::instance()->getWinSize();
    const Point centre(win.width / 2, win.height / 2);
    addBox(this, "20375", Size(320, 120), {centre});

    // Two flashes during the fight: growing from 0.99 s to 1.19 s and again from 2.15 s to 2.35 s,
    // after which the sprite removes itself. It is shrunk back to 0.001 while hidden, so the
    // second flash grows from nothing too.
    if (Sprite* flash = addPicture(this, "555033", {centre, Point(0.5f, 0.5f), 3})) {
        flash->setVisible(false);
        flash->setScale(0.001f);
        flash->runAction(Sequence::create(DelayTime::create(0.99f), Show::create(), ScaleTo::create(0.2f, 2),
                                          Hide::create(), ScaleTo::create(0, 0.001f), DelayTime::create(0.96f),
                                          Show::create(), ScaleTo::create(0.2f, 2), RemoveSelf::create()));
    }

    Animate* leftFight = nullptr;
    Animate* rightFight = nullptr;
    Sprite* left = fighter("555031", 40, 40, &leftFight);
    Sprite* right = fighter("555032", 45, 43, &rightFight);
    left_ = left;
    right_ = right;
    left->setPosition(centre.x - 50, centre.y);
    right->setPosition(centre.x + 50, centre.y);
    addChild(left, 2);
    addChild(right, 2);
    // Non-zero: the player won and the other side flies off to the right.
    const bool won = player_.byte2 != 0;
    Sprite* loser = won ? right : left;
    // The fighters start 50 to either side of the centre and close in by 36, so they meet 14 from
    // it. A losing right fighter then flies on by 160 to the right.
    for (Sprite* s : {left, right}) {
        const float dx = s == left ? 36 : -36;
        Animate* fight = s == left ? leftFight : rightFight;
        s->setOpacity(0);
        // Without a sheet the move still takes kFightTime, so the result comes at the same moment
        // as with the pictures.
        FiniteTimeAction* moves =
            fight ? static_cast<FiniteTimeAction*>(Spawn::create(FadeIn::create(0.1f), fight,
                                                                 MoveBy::create(kFightTime, Point(dx, 0))))
                  : Spawn::create(FadeIn::create(0.1f), MoveBy::create(kFightTime, Point(dx, 0)));
        // The loser alone carries the callback, so fightOver runs once a card.
        if (s == loser)
            s->runAction(Sequence::create(moves, won ? flyOff(160, -30) : flyOff(-160, 30),
                                          CallFuncN::create([this](Node* n) { fightOver(n); })));
        else
            s->runAction(moves);
    }

    // The line is markup, so the name is escaped; otherwise characters in a player's name could be
    // read as tags.
    const std::string line =
        strFormatChecked(CCLocalizedString("METT_PENSON"), richTextEscaped(player_.name), int(player_.short2));
    if (CCLabelExtHTML* text = CCLabelExtHTML::create(line, "Arial", 12, kWhite)) {
        text->setAnchorPoint(Point(0.5f, 0.5f));
        text->setPosition(centre.x, centre.y + 50);
        // Tagged so that fightOver can take the line away when the message replaces it.
        addChild(text, 4, kTagAnnouncement);
    }
    return true;
}

// Swaps the fight for its result. The pointer to the loser is cleared before the sprite is
// removed, so the getters don't hand out a sprite that has gone. The winner stays on the card and
// keeps its pointer.
void GoOrdealRusultLayer::fightOver(Node* loser) {
    RetainGuard<GoOrdealRusultLayer> keep(this);
    if (loser == left_) left_ = nullptr;
    if (loser == right_) right_ = nullptr;
    if (loser) loser->removeFromParentAndCleanup(true);
    removeChildByTag(kTagAnnouncement, true);
    const Size win = Director::instance()->getWinSize();
    const Point centre(win.width / 2, win.height / 2);
    addLabel(this, player_.text4, "Arial", 12, kWhite, {Point(centre.x, centre.y + 30), Point(0.5f, 0.5f), 4});
    // The stamp follows the same byte2 test as the choice of loser. It rises and grows to 1.2 in
    // 0.3 s, dips to 0.8 and settles at 1.0, 0.45 s in all.
    if (Sprite* stamp = addPicture(this, player_.byte2 != 0 ? "w_6004" : "w_6003", {centre, Point(0.5f, 0.5f), 5})) {
        stamp_ = stamp;
        stamp->setScale(0.1f);
        stamp->runAction(Sequence::create(
            Spawn::create(MoveBy::create(0.2f, Point(0, 60)), ScaleTo::create(0.3f, 1.2f)),
            ScaleTo::create(0.1f, 0.8f), ScaleTo::create(0.05f, 1.0f)));
    }
    // The window-sized button first: later buttons of the same priority are asked first.
    if (CCButton* anywhere = touchArea(this, sel(&GoOrdealRusultLayer::buttonPressed), win)) {
        anywhere->setPosition(centre);
        addChild(anywhere, 6, kTagPass);
    }
    // The two buttons lie at z 7, above the window-wide one at 6, so a press beside them passes
    // the card by.
    addButton("LOOK_UP_BATTLE", kTagLookUp, Point(centre.x - 70, centre.y - 60));
    addButton("MAKE_FRIEND", kTagMakeFriend, Point(centre.x + 70, centre.y - 60));
}

// The tag is what buttonPressed decides by, so a new button needs a tag of its own there. A button
// that can't be made is left out.
void GoOrdealRusultLayer::addButton(const char* key, int tag, const Point& at) {
    if (CCButton* b = captionButton(this, sel(&GoOrdealRusultLayer::buttonPressed), key)) {
        b->setPosition(at);
        addChild(b, 7, tag);
    }
}

bool GoOrdealRusultLayer::init(const RmsBossInfo* boss, const char* text) {
    if (!boss || !MaskLayer::init(ccColor4B{0, 0, 0, 120})) return false;
    boss_ = true;
    const Size win = Director::instance()->getWinSize();
    // Both edges start at the middle of the window, so the text and buttons still have a place
    // when there is no card.
    float cardTop = win.height / 2;
    float cardBottom = win.height / 2;
    if (HeroCardLayer* card = HeroCardLayer::create()) {
        card->initBgFrame(4, true, false);
        card->loadRoleHead(boss->text2.c_str(), false, false, -1);
        card->loadRoleName(boss->text1.c_str(), kWhite, true);
        card->loadRoleLv(boss->short1);
        const Size s = card->getContentSize();
        // A layer places its bottom left corner.
        card->setPosition(win.width / 2 - s.width, win.height / 2 - s.height / 2);
        addChild(card, 1);
        cardTop = win.height / 2 + s.height / 2;
        cardBottom = win.height / 2 - s.height / 2;
    }
    if (CCLabelExtShadow* l = CCLabelExtShadow::create(text ? text : "", Size(win.width * 0.4f, 0),
                                                       gl::TextHAlign::Left, "Arial", 12)) {
        // Its text is drawn centred on its origin.
        const Size s = l->getContentSize();
        l->setAnchorPoint(Point(0, 0));
        // Adding half the width puts the left edge at 52% of the window, and taking off half the
        // height lines the top up with the card.
        l->setPosition(win.width * 0.52f + s.width / 2, cardTop - s.height / 2);
        addChild(l, 2);
    }
    CCButton* challenge = captionButton(this, sel(&GoOrdealRusultLayer::buttonPressed), "CHALLENGE");
    CCButton* pass = captionButton(this, sel(&GoOrdealRusultLayer::buttonPressed), "PASS_BY");
    for (CCButton* b : {challenge, pass}) {
        if (!b) continue;
        const Size s = b->getContentSize();
        const bool first = b == challenge;
        // The centres are 1.6 and 0.5 button heights above the card's bottom. "PASS_BY" fills 0 to
        // 1 and "CHALLENGE" 1.1 to 2.1, leaving a gap of a tenth.
        b->setPosition(win.width / 2 + s.width / 2, cardBottom + (first ? 1.6f * s.height : s.height / 2));
        addChild(b, 3, first ? kTagAttack : kTagPass);
    }
    return true;
}

void GoOrdealRusultLayer::buttonPressed(Object* sender) {
    auto* b = dynamic_cast<Node*>(sender);
    // A card already off the scene ignores late presses.
    if (!b || !getParent()) return;
    // The delegate's call or close() may drop the last reference to the card, so it is held until
    // the method returns.
    RetainGuard<GoOrdealRusultLayer> keep(this);
    GoOrdealRusultLayerDelegate* d = delegate_;
    delegate_ = nullptr;  // one report a card
    const int tag = b->getTag();
    // kTagPass matches none of the cases, so passing by closes the card without a report.
    if (d) {
        if (tag == kTagAttack)
            d->NotifyActackCallBack(this);
        else if (tag == kTagLookUp)
            d->NotifyLookUpBattleCallBack(this);
        else if (tag == kTagMakeFriend)
            d->NotifyMakeCallBack(this, player_.userId);
    }
    close();
}
