/*
 * Builds a card from separately loaded pieces laid over a clickable face. initBgFrame comes first:
 * it makes the face button and takes the card's size from it, and the other loaders place their
 * pieces by that size. Pieces that can change are children found again by tag, so a later load
 * either alters the one in place or removes it and adds another. The gold quality also starts
 * looping effects, and a press on the face goes to the delegate.
 */
#include "game/GameUI/common/HeroCardLayer.h"

#include <string>

#include "CCKit/CCButton.h"
#include "CCKit/CCClipLayer.h"
#include "CCKit/CCLabelExtShadow.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "framework/StringUtils.h"
#include "game/GameUI/common/GameUIHelpers.h"

using namespace engine;

namespace {

// Where the name's line ends (the name is centred at y 20 in "STLiti" 18).
constexpr float kNameTop = 32;

// Gives target the look of the picture; false when it is missing.
bool retexture(Sprite* target, const std::string& base) {
    // The source sprite only lends its texture and rectangle, so the target keeps its place, tag
    // and parent.
    Sprite* source = picture(base);
    if (!target || !source) return false;
    target->setTexture(source->getTexture());
    target->setTextureRect(source->getTextureRect());
    return true;
}

}  // namespace

HeroCardLayer::~HeroCardLayer() { delegate_ = nullptr; }

bool HeroCardLayer::init() {
    if (!Layer::init()) return false;
    // The size stays zero until initBgFrame has made the face button; pieces loaded before that
    // would be placed around the corner at 0, 0.
    size_ = Size();
    setContentSize(size_);
    starCount_ = 0;
    return true;
}

// quality is a number, not a digit character: 3 gives face "1103" and frame "2003". The first call
// fixes the card's size; later calls change only the button's normal picture. Passing showFrame as
// false does not remove a frame that is already there.
void HeroCardLayer::initBgFrame(char quality, bool showFrame, bool gold) {
    const int q = quality;
    std::string face = strFormat("110%d", q);
    const std::string frame = strFormat("200%d", q);
    const bool goldCard = gold && q == kGoldQuality;
    if (frameBtn_) {
        if (Sprite* s = picture(face)) frameBtn_->setImageForState(s, CCButton::kStateNormal);
    } else {
        if (goldCard) face = "gold_5";
        const std::string file = FIT_STR(face.c_str(), "png");
        frameBtn_ = getButton(this, sel(&HeroCardLayer::frameCallBack), file.c_str(), file.c_str(), nullptr, nullptr,
                              nullptr, -128, "STLiti", 16, false);
        if (frameBtn_) {
            size_ = frameBtn_->getContentSize();
            setContentSize(size_);
            frameBtn_->setPosition(size_.width / 2, size_.height / 2);
            addChild(frameBtn_, -2);
        }
    }
    if (showFrame) {
        if (auto* existing = dynamic_cast<Sprite*>(getChildByTag(kTagFrame))) {
            retexture(existing, frame);
        } else if (Sprite* s = picture(frame)) {
            const Size f = s->getContentSize();
            s->setPosition(f.width / 2 + 10, size_.height - f.height);
            addChild(s, 1, kTagFrame);
        }
    }
    // The clip's tag marks the effects as added, so another call does not stack a second set. The
    // frame has to be in place by now, because the effects look it up by tag.
    if (goldCard && !getChildByTag(kTagGoldClip)) addGoldEffects();
}

// Each loop here lasts 4 seconds, which keeps the effects in step: the first twinkle takes 1 + 1 +
// 2, the shine 1.5 + 1.97 + 0.03 + 0.5. A longer step in one loop has to be taken off a wait in
// the same loop.
void HeroCardLayer::addGoldEffects() {
    const float w = size_.width, h = size_.height;
    if (Sprite* base = picture("gold_4")) {
        base->setAnchorPoint(Point(0.5f, 0));
        base->setPosition(w / 2, 38);
        addChild(base, 0);
    }
    if (Sprite* twinkle = picture("gold_1")) {
        twinkle->setPosition(5, h - 3);
        twinkle->setScale(0);
        addChild(twinkle, 10);
        twinkle->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(1),
            Spawn::create(RotateBy::create(1, 180), Sequence::create(ScaleTo::create(0.2f, 1.0f),
                                                                     ScaleTo::create(0.2f, 0.6f),
                                                                     ScaleTo::create(0.6f, 0))),
            DelayTime::create(2))));
    }
    if (Node* frame = getChildByTag(kTagFrame)) {
        // Waits before and after a pulse of 1.3 s. Each pair adds up to 2.7, so both glows repeat
        // every 4 s, the second starting 0.6 s after the first.
        const float waits[2][2] = {{1.2f, 1.5f}, {1.8f, 0.9f}};
        for (const auto& wait : waits) {
            Sprite* glow = picture("gold_6");
            if (!glow) break;
            glow->setPosition(frame->getPosition());
            glow->setOpacity(0);
            glow->setScale(0.5f);
            addChild(glow, 1);
            glow->runAction(RepeatForever::create(Sequence::create(
                DelayTime::create(wait[0]), FadeIn::create(0.01f), ScaleTo::create(0.89f, 1.2f),
                FadeOut::create(0.39f), ScaleTo::create(0.01f, 0.5f), DelayTime::create(wait[1]))));
        }
        runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(1.3f), CallFunc::create(this, sel(&HeroCardLayer::runParticle)),
            DelayTime::create(2.7f))));
    }
    // At -1 the clip lies over the face at -2 and under the portrait at 0.
    if (CCClipLayer* clip = CCClipLayer::CCClipLayerWithFrame(Rect(0, 0, w, h))) {
        addChild(clip, -1, kTagGoldClip);
        if (Sprite* shine = picture("gold_3")) {
            shine->setAnchorPoint(Point(0, 0));
            // Anchored at its lower left corner, the shine starts just above the clip and sinks
            // until its top edge reaches 0, so it is hidden at both ends. It is faded out while it
            // jumps back up.
            shine->setPosition(0, h);
            clip->addChild(shine);
            shine->runAction(RepeatForever::create(Sequence::create(
                DelayTime::create(1.5f), MoveTo::create(1.97f, Point(0, -shine->getContentSize().height)),
                FadeOut::create(0.01f), MoveTo::create(0.01f, Point(0, h)), FadeIn::create(0.01f),
                DelayTime::create(0.5f))));
        }
    }
    if (Sprite* twinkle = picture("gold_1")) {
        twinkle->setPosition(16, h - 20);
        twinkle->setScale(0);
        addChild(twinkle, 10);
        twinkle->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(3.2f),
            Spawn::create(RotateBy::create(0.6f, 180), Sequence::create(ScaleTo::create(0.15f, 0.5f),
                                                                        ScaleTo::create(0.15f, 0.3f),
                                                                        ScaleTo::create(0.3f, 0))),
            DelayTime::create(0.2f))));
    }
}

void HeroCardLayer::runParticle() {
    Node* frame = getChildByTag(kTagFrame);
    if (!frame) return;
    SpriteBatchNode* batch = SpriteBatchNode::create(FIT_STR("gold_2", "png"), kParticleCount);
    if (!batch) return;
    const Size f(frame->getContentSize().width + 4, frame->getContentSize().height + 2);
    // The batch's origin is the lower left corner of an area 4 wider and 2 higher than the frame,
    // so grains can lie slightly outside it.
    batch->setPosition(frame->getPositionX() - f.width / 2, frame->getPositionY() - f.height / 2);
    addChild(batch, 10);
    Random random(static_cast<long>(Clock::current().epochSeconds()));
    // Moves in steps of 0.05 and stays below 1: a remainder of 15 gives 0.75, which makes a drift
    // of (0.75 - 0.5) * 8 = 2 further down.
    auto part = [&random] { return static_cast<float>(random.next() % 20) / 20.0f; };
    for (int i = 0; i < kParticleCount; ++i) {
        Sprite* dust = Sprite::createWithTexture(batch->getTexture());
        if (!dust) continue;
        const float x = part() * f.width;
        const float y = part() * f.height;
        dust->setPosition(x, y);
        dust->setScale(static_cast<float>(random.next() % 20) / 30.0f + 0.3f);
        dust->setOpacity(160);
        batch->addChild(dust);
        const float dx = (part() - 0.5f) * 8, dy = (part() - 0.5f) * 8;
        // One flicker takes 0.2 s, so ten of them last as long as the 2 s drift.
        FiniteTimeAction* flicker = Repeat::create(
            Sequence::create(FadeTo::create(0.01f, 20), DelayTime::create(0.09f), FadeTo::create(0.01f, 160),
                             DelayTime::create(0.09f)),
            10);
        FiniteTimeAction* drift = Spawn::create(MoveBy::create(2, Point(dx, dy)), flicker);
        // Odd grains start 0.1 s late, half a flicker, so they are bright while the even ones are
        // dim.
        dust->runAction(i % 2 == 1 ? static_cast<Action*>(Sequence::create(DelayTime::create(0.1f), drift)) : drift);
    }
    batch->runAction(Sequence::create(DelayTime::create(1.8f), RemoveSelf::create(true)));
}

// The old portrait goes even when head is null, so a picture that is not found leaves the card
// without one. A null name never gets this far and keeps the old portrait.
void HeroCardLayer::placeHead(Node* head) {
    removeChildByTag(kTagHead);
    if (!head) return;
    head->setPosition(size_.width / 2, size_.height / 2 + 10);
    addChild(head, 0, kTagHead);
}

// id matters only for shop icons; big appends "_b" to the name for both kinds.
void HeroCardLayer::loadRoleHead(const char* name, bool big, bool shopIcon, int id) {
    if (!name) return;
    const std::string base = big ? strFormat("%s_b", name) : std::string(name);
    Node* head = shopIcon ? static_cast<Node*>(getShopCCSprite(base.c_str(), id, true, -1)) : picture(base);
    placeHead(head);
}

void HeroCardLayer::loadRoleHead(const char* name, int quality) {
    if (!name) return;
    placeHead(getShopCCSprite(name, 0, true, static_cast<short>(quality)));
}

void HeroCardLayer::loadRoleName(const char* text, const ccColor3B& colour, bool shadow) {
    removeChildByTag(kTagName);
    const char* t = text ? text : "";
    Node* label = nullptr;
    if (shadow) {
        CCLabelExtShadow* l = CCLabelExtShadow::create(t, Size(), gl::TextHAlign::Center, "STLiti", 18);
        if (l) l->setTextColor(colour);
        label = l;
    } else {
        LabelTTF* l = LabelTTF::create(t, "STLiti", 18);
        if (l) l->setColor(colour);
        label = l;
    }
    if (!label) return;
    // Needs the size from initBgFrame; without a width the label is not narrowed.
    label->setPosition(size_.width / 2, 20);
    // A long name narrows to the card's width.
    if (size_.width > 0) shrinkToWidth(label, size_.width - 8);
    addChild(label, -2, kTagName);
}

// A type below 1 leaves an earlier badge alone. The backing has no tag and is added only along
// with the first mark; later calls change just the mark's picture, so backings do not pile up.
void HeroCardLayer::loadRoleType(short type) {
    if (type < 1) return;
    const std::string badge = strFormat("400%d", type);
    if (auto* existing = dynamic_cast<Sprite*>(getChildByTag(kTagType))) {
        retexture(existing, badge);
        return;
    }
    Sprite* backing = picture("4010");
    Sprite* mark = picture(badge);
    if (!backing || !mark) return;
    const Size b = backing->getContentSize();
    backing->setPosition(size_.width - 5 - b.width / 2, b.height / 2 + 28);
    addChild(backing, 1);
    mark->setPosition(size_.width - 10 - mark->getContentSize().width / 2, b.height / 2 + 28);
    addChild(mark, 1, kTagType);
}

// starCount_ holds the stars really added, so the next call removes exactly those. Zero or a
// negative n only clears the column.
void HeroCardLayer::loadRoleStar(char n) {
    for (int i = 0; i < starCount_; ++i) removeChildByTag(kTagStarBase + i);
    starCount_ = 0;
    for (int i = 0; i < n; ++i) {
        Sprite* star = picture("6002");
        if (!star) break;
        // The column ends above the name: taller stars are scaled down.
        const float h = star->getContentSize().height;
        // Stars overlap by 5 and the first is centred one star height below the card's height +
        // 10, so n stars of height s end at height + 10 - (n + 0.5) * s + 5 * (n - 1). Solved for
        // s with kNameTop as the end: a card 112 high with 5 stars gives 110 / 5.5 = 20, and a
        // star 25 high is scaled by 0.8.
        const float room = (size_.height + 10 - kNameTop + 5 * (n - 1)) / (n + 0.5f);
        if (h > 0 && room > 0 && room < h) star->setScale(room / h);
        const Size s(star->getContentSize().width * star->getScaleX(), h * star->getScaleY());
        star->setPosition(size_.width - 5 - s.width / 2, size_.height + 10 - s.height - i * (s.height - 5));
        addChild(star, 1, kTagStarBase + i);
        starCount_ = i + 1;
    }
}

// Repeats the formula of loadRoleStar, so the two must change together. i may lie past the last
// star: with height 112 and stars 20 high, i = 2 gives y 72. Without stars the answer is 0, 0.
Point HeroCardLayer::getRoleStarPt(int i) const {
    Node* first = getChildByTag(kTagStarBase);
    if (!first) return Point();
    const float sh = first->getContentSize().height * first->getScaleY();
    return Point(first->getPositionX(), size_.height + 10 - sh - i * (sh - 5));
}

// The number is a child of the badge, so it is centred in the badge's own coordinates; later calls
// only replace its text.
void HeroCardLayer::loadRoleLv(int level) {
    Node* badge = getChildByTag(kTagLevel);
    if (!badge) {
        Sprite* s = picture("8003");
        if (!s) return;
        const Size b = s->getContentSize();
        s->setPosition(b.width / 2 + 3, b.height / 2 + 40);
        addChild(s, 1, kTagLevel);
        badge = s;
    }
    const std::string text = strFormat("%d", level);
    if (auto* label = dynamic_cast<LabelTTF*>(badge->getChildByTag(kTagLevelText))) {
        label->setString(text);
        return;
    }
    LabelTTF* label = LabelTTF::create(text, "Arial", 12);
    if (!label) return;
    const Size b = badge->getContentSize();
    label->setPosition(b.width / 2, b.height / 2);
    label->setColor({250, 255, 206});
    badge->addChild(label, 1, kTagLevelText);
}

void HeroCardLayer::frameCallBack(Object*) {
    // Hands over the card, not the button, so one delegate can tell several cards apart.
    if (delegate_) delegate_->clickHeroCard(this);
}
