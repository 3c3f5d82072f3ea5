/*
 * Plays a timed cut-in for one fighter. setCurSprite and, if wanted, setAddSpeed come first; then
 * setPlayLog builds everything at once and leaves the rest to delayed actions. Times multiplied by
 * u are fixed from addSpeed_ as the parts are built, so a later change does not touch a running
 * cut-in. The veil, lines, title and name hang under one tagged stage node that palyeOver removes
 * in one go, while the portrait lives on the running scene and removes itself.
 */
#include "game/GameUI/BattleScene/ButtlePlayLayer.h"

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gl/Texture2D.h"
#include "engine/gl/TextureCache.h"
#include "engine/render/Sprite.h"
#include "engine/support/FileUtils.h"
#include "framework/StringUtils.h"
#include "game/GameUI/BattleScene/BattleHelpers.h"
#include "game/GameUI/BattleScene/MySprite.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/RMSAction7013.h"
#include "game/data/RMSAction7029.h"

using namespace engine;

namespace {

// Sets an opacity at once, inside a sequence.
CallFunc* jumpToOpacity(Sprite* sprite, uint8_t opacity) {
    return CallFunc::create([sprite, opacity] { sprite->setOpacity(opacity); });
}

}  // namespace

ButtlePlayLayer::~ButtlePlayLayer() {
    safeRelease(curSprite_);
}

bool ButtlePlayLayer::init() {
    return LayerColor::initWithColor(ccColor4B{0, 0, 0, 0});
}

// The new fighter is retained before the old one is released, and the same pointer changes
// nothing; null just lets go of the current one.
void ButtlePlayLayer::setCurSprite(MySprite* fighter) {
    if (fighter == curSprite_) return;
    if (fighter) fighter->retain();
    safeRelease(curSprite_);
    curSprite_ = fighter;
}

void ButtlePlayLayer::setPlayLog() {
    // Needs a fighter; a stage still on screen blocks a second start, so two runs cannot overlap
    // on this layer.
    if (!curSprite_ || getChildByTag(kTagStage)) return;
    const Size win = Director::instance()->getWinSize();
    const float u = addSpeed_;
    Node* stage = Node::create();
    stage->setContentSize(win);
    stage->setAnchorPoint(Point(0.5f, 0.5f));
    stage->setPosition(win.width / 2, win.height / 2);
    // The children are laid out for one side only; mirroring the stage about its centre serves
    // side 2.
    if (curSprite_->getSide() == 2) stage->setScaleX(-1);
    addChild(stage, 0, kTagStage);
    // Runs on the layer and is set before the parts are built, so a missing picture cannot hold up
    // the end. At the default 0.55 it fires after 4.1 * 0.55 = 2.255 s.
    runAction(Sequence::create(DelayTime::create(4.1f * u), CallFunc::create(this, sel(&ButtlePlayLayer::palyeOver))));

    LayerColor* veil = LayerColor::create(ccColor4B{0, 0, 0, 100}, win.width + 120, win.height + 120);
    veil->setPosition(-60, -60);
    veil->setOpacity(0);
    stage->addChild(veil, -1);
    veil->runAction(Sequence::create(FadeTo::create(0.2f * u, 180), DelayTime::create(5.4f * u), FadeOut::create(0.2f)));

    addPortrait();
    addSpeedLines(stage);
    addTitle(stage);
    addSkillName(stage);
}

void ButtlePlayLayer::addPortrait() {
    Scene* running = Director::instance()->getRunningScene();
    const GenarlInfo* general = RMSAction7013::instance()->getRmsGenarlInfoById(curSprite_->getInfo().generalId);
    if (!running || !general) return;
    Sprite* portrait = picture(general->bodyImage);
    if (!portrait) return;
    const Size win = Director::instance()->getWinSize();
    const float u = addSpeed_;
    // The portrait is outside the mirrored stage, so its start goes to world coordinates and its
    // centre is picked by side.
    Point start = curSprite_->getFromPoint();
    if (getParent()) start = getParent()->convertToWorldSpace(start);
    const Point centre(curSprite_->getSide() == 2 ? 0.7f * win.width : 0.3f * win.width, 120);
    portrait->setScale(0.2f);
    portrait->setFlipX(true);
    portrait->setPosition(start);
    // A portrait left over from an earlier cut-in goes first.
    running->removeChildByTag(kTagPortrait);
    running->addChild(portrait, kTagPortrait, kTagPortrait);
    // Flies in over 0.36 u (0.3 + 0.03 + 0.03 matches the move), holds until 3.96 u, is back at
    // its start by 4.36 u and goes at 4.66 u. That is after the stage has gone, so it has to
    // remove itself.
    portrait->runAction(Sequence::create(
        Spawn::create(Sequence::create(ScaleTo::create(0.3f * u, 1.4f), ScaleTo::create(0.03f * u, 1.2f),
                                       ScaleTo::create(0.03f * u, 1.3f)),
                      MoveTo::create(0.36f * u, centre)),
        DelayTime::create(3.6f * u), Spawn::create(ScaleTo::create(0.4f * u, 0.3f), MoveTo::create(0.4f * u, start)),
        DelayTime::create(0.3f * u), RemoveSelf::create()));
    // Runs alongside the flight and has the portrait invisible at 4.1 u, just as the stage goes.
    portrait->runAction(Sequence::create(DelayTime::create(3.9f * u), FadeOut::create(0.2f * u)));

    if (gl::Texture2D* texture = portrait->getTexture()) {
        Sprite* echo = Sprite::createWithTexture(texture);
        const Size s = portrait->getContentSize();
        echo->setFlipX(true);
        echo->setPosition(s.width / 2, s.height / 2);
        echo->setOpacity(0);
        portrait->addChild(echo);
        echo->runAction(Sequence::create(DelayTime::create(0.65f * u), jumpToOpacity(echo, 160),
                                         Spawn::create(ScaleTo::create(0.4f * u, 2.5f), FadeTo::create(0.4f * u, 0))));
    }
}

void ButtlePlayLayer::addSpeedLines(Node* stage) {
    gl::Texture2D* texture =
        gl::TextureCache::shared().addImage(FileUtils::shared().fullPathForFilename(FIT_STR("545001", "png")));
    if (!texture) return;
    const Size win = Director::instance()->getWinSize();
    const float u = addSpeed_;
    Node* lines = Node::create();
    lines->setContentSize(win);
    stage->addChild(lines);
    for (int i = 0; i < 40; ++i) {
        // One random number sets height, delay and speed together: i = 23 and r = 7 give a height
        // of 3 * 20 + 2 * 4 = 68, a delay of (2 * 0.5 + 3 * 0.02) u = 1.06 u and a flight of 2.6
        // u.
        const long r = battle::lrand();
        Sprite* line = Sprite::createWithTexture(texture);
        const Point home(-20, static_cast<float>((i % 20) * 20 + (r % 5) * 4));
        // Anchored at its right end, so at x = -20 the whole line lies off the left edge.
        line->setAnchorPoint(Point(1, 0.5f));
        line->setPosition(home);
        lines->addChild(line);
        // The two brief fades hide the jump back to home.
        line->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create((static_cast<float>(i / 10) * 0.5f + static_cast<float>(r % 4) * 0.02f) * u),
            MoveBy::create((1.2f + static_cast<float>(r % 10) * 0.2f) * u, Point(win.width + 400, 0)),
            FadeOut::create(0.01f), Place::create(home), FadeIn::create(0.01f))));
    }
}

void ButtlePlayLayer::addTitle(Node* stage) {
    static constexpr Point kPlaces[] = {{350, 220}, {260, 120}, {360, 80}, {296, 30}};
    static constexpr float kStarts[] = {0, 0.2f, 0.5f, 1.0f};
    const float u = addSpeed_;
    for (int k = 0; k < 4; ++k) {
        Sprite* piece = picture(strFormat("54501%d", k + 1));
        if (!piece) continue;
        const Size s = piece->getContentSize();
        piece->setPosition(kPlaces[k].x + s.width / 2, kPlaces[k].y + s.height / 2);
        piece->setOpacity(0);
        piece->setScale(8 * u);
        stage->addChild(piece);
        piece->runAction(Sequence::create(DelayTime::create((kStarts[k] + 0.9f) * u),
                                          Spawn::create(FadeIn::create(0.05f * u), ScaleTo::create(0.3f * u, 1))));
        // The pulse comes 0.05 u after the piece has reached its size and takes 0.1 u, less than
        // the 0.2 u between the closest two, so pulses do not overlap. It ends at scale 1, so the
        // parent is expected to rest at 1.
        if (Node* battleScene = getParent())
            battleScene->runAction(Sequence::create(DelayTime::create((kStarts[k] + 0.9f + 0.05f + 0.3f) * u),
                                                    ScaleTo::create(0.03f * u, 0.9f), ScaleTo::create(0.07f * u, 1)));
    }
}

void ButtlePlayLayer::addSkillName(Node* stage) {
    const MethodInfo* method = RMSAction7029::instance()->getRmsMethodInfoById(curSprite_->getInfo().methodId);
    if (!method) return;
    const std::string& name = battle::namePictureOf(*method);
    Sprite* title = picture(name);
    if (!title) return;
    const Size win = Director::instance()->getWinSize();
    const float u = addSpeed_;
    const bool side2 = curSprite_->getSide() == 2;
    const Point at(title->getContentSize().width / 2 + 220, win.height / 2);
    // Cancels the stage's mirroring, so the name stays readable on side 2.
    title->setFlipX(side2);
    title->setPosition(at);
    title->setOpacity(0);
    stage->addChild(title, 1);
    title->runAction(Sequence::create(DelayTime::create(2.2f * u), jumpToOpacity(title, 50),
                                      Spawn::create(FadeIn::create(0.3f * u), MoveBy::create(0.3f * u, Point(80, 0))),
                                      DelayTime::create(2 * u),
                                      Spawn::create(FadeTo::create(0.3f, 180), ScaleTo::create(0.3f, 4))));
    // A second sequence on the same sprite: the first has slid it by 80 at 2.5 u, and from 2.7 u
    // this one adds a slow drift of 20.
    title->runAction(Sequence::create(DelayTime::create(2.7f * u), MoveBy::create(1.5f * u, Point(20, 0)),
                                      RemoveSelf::create()));

    Sprite* copy = picture(name);
    if (!copy) return;
    copy->setFlipX(side2);
    // Placed where the title stands after its slide of 80, since the copy first shows at 2.65 u.
    copy->setPosition(at.x + 80, at.y);
    copy->setOpacity(0);
    stage->addChild(copy, 2);
    copy->runAction(Sequence::create(DelayTime::create(2.65f * u), jumpToOpacity(copy, 180),
                                     Spawn::create(ScaleTo::create(0.4f * u, 1), FadeIn::create(0.4f * u)),
                                     Spawn::create(ScaleTo::create(0.3f * u, 4), FadeOut::create(0.3f * u))));
}

void ButtlePlayLayer::palyeOver() {
    // The delegate may let go of this layer during the call; the guard keeps it alive until the
    // method returns. The stage goes first, so setPlayLog can start again from inside the
    // callback.
    RetainGuard<ButtlePlayLayer> keep(this);
    removeChildByTag(kTagStage);
    if (delegate_) delegate_->notifyPlayOver(this);
}
