/*
 * Shows one background picture with tappable sprites on it and turns single-finger touches into
 * begin, move and end clicks. init has to run before a picture is loaded, because the cover scale
 * is worked out from the window size it stores. Sprites are first collected in a list and join the
 * node tree only when initAddSprites runs. The touch handlers share the last point and the
 * touching and moved flags, so that a drag ends without an end click.
 */
#include "game/GameUI/MainCityScene/ModelLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Dictionary.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/render/Sprite.h"
#include "game/GameUI/common/GameUIHelpers.h"

using namespace engine;

namespace {

// The one touch of a single-finger gesture, or null.
Touch* onlyTouch(Set* touches) {
    // With exactly one touch in the set, anyObject can't pick the wrong finger.
    if (!touches || touches->count() != 1) return nullptr;
    return dynamic_cast<Touch*>(touches->anyObject());
}

}  // namespace

bool ModelLayer::init() {
    if (!Layer::init()) return false;
    windowSize_ = Director::instance()->getWinSize();
    mother_ = nullptr;
    touching_ = false;
    moved_ = false;
    scrollOffset_ = Point();
    return true;
}

ModelLayer::~ModelLayer() = default;

bool ModelLayer::unInit() {
    LeaveNetCommand();
    return true;
}

void ModelLayer::IntoDealNetCommand() {
    CmdHandleDelegate::IntoDealNetCommand();
}

void ModelLayer::LeaveNetCommand() {
    CmdHandleDelegate::LeaveNetCommand();
}

// LeaveNetCommand is virtual, so a subclass's override runs here too, before the base class exits.
void ModelLayer::onExit() {
    LeaveNetCommand();
    Layer::onExit();
}

void ModelLayer::loadMotherSprite(const char* name, const char* ext) {
    if (!name) return;
    if (Sprite* s = getCCSprite(FIT_STR(name, ext).c_str(), nullptr)) {
        mother_ = s;
        // An 800x600 picture in a 960x640 window has the ratios 1.2 and about 1.07; the larger one
        // wins and the picture becomes 960x720, overlapping in height rather than leaving a gap.
        const Size size = s->getContentSize();
        // Cover scaling: a picture narrower or lower than the window grows
        // uniformly until it covers it.
        if (size.width > 0 && size.height > 0 &&
            (size.width < windowSize_.width || size.height < windowSize_.height))
            s->setScale(std::max(windowSize_.width / size.width, windowSize_.height / size.height));
        addChild(s, 0);
    }
    setMiddlePos(false);
}

void ModelLayer::reLoadMotherSp(const char* name, const char* ext) {
    // The old picture must go first, since loading only overwrites the pointer. Clearing it as
    // well keeps a failed load from leaving a pointer to the removed sprite.
    if (mother_) mother_->removeFromParentAndCleanup(true);
    mother_ = nullptr;
    loadMotherSprite(name, ext);
}

void ModelLayer::setMiddlePos(bool) {
    if (!mother_) return;
    const Size c = mother_->getContentSize();
    const float w = windowSize_.width, h = windowSize_.height;
    // The window halves cancel out, leaving half the scaled picture size. With a centred anchor
    // this puts the picture's lower left corner on the layer's origin: 960x720 is placed at (480,
    // 360).
    mother_->setPosition(w / 2 + (c.width * mother_->getScaleX() / 2 - w / 2),
                         h / 2 + (c.height * mother_->getScaleY() / 2 - h / 2));
}

float ModelLayer::getRealWidth() const {
    return mother_ ? mother_->getContentSize().width * mother_->getScaleX() : 0;
}

float ModelLayer::getRealHeight() const {
    return mother_ ? mother_->getContentSize().height * mother_->getScaleY() : 0;
}

void ModelLayer::addSceneSkipSprite(const _ModelLayerSprite& entry, int) {
    // Dropping entries without a sprite here lets the other loops use e.sprite unchecked.
    if (entry.sprite) sprites_.push_back(entry);
}

void ModelLayer::initAddSprites() {
    for (const _ModelLayerSprite& e : sprites_) addChild(e.sprite, e.sprite->getTag() == kTagOnTop ? 1 : 0);
    // Labels are added in a second pass so that they come after every sprite of the same z order
    // and aren't covered by a neighbour.
    for (const _ModelLayerSprite& e : sprites_)
        if (e.label) addChild(e.label);
}

void ModelLayer::removeAllSprite() {
    if (sprites_.empty()) return;
    for (const _ModelLayerSprite& e : sprites_) {
        if (e.label) e.label->removeFromParentAndCleanup(true);
        e.sprite->removeFromParentAndCleanup(true);
    }
    sprites_.clear();
    // The current entry may point at a sprite just removed, so it is cleared along with the list.
    current_.sprite = nullptr;
}

_ModelLayerSprite ModelLayer::getCurSprite(unsigned index) const {
    return index < sprites_.size() ? sprites_[index] : _ModelLayerSprite{};
}

bool ModelLayer::CCDiamondContainsPoint(const Rect& rect, const Point& point) const {
    const float w = rect.size.width, h = rect.size.height;
    if (w <= 0 || h <= 0) return false;
    // The point is taken relative to the box's corner and tested against four edges of slope h/w.
    // In a 100x50 box k is 0.5: the centre (50, 25) passes all four, while (10, 10) fails the
    // first, which asks for dy >= 20.
    const float dx = point.x - rect.origin.x, dy = point.y - rect.origin.y;
    const float k = h / w;
    // A relative tolerance keeps points computed on an edge on it.
    const float eps = 1e-4f * h;
    return dy >= -k * dx + h / 2 - eps && dy <= -k * dx + 3 * h / 2 + eps && dy <= k * dx + h / 2 + eps &&
           dy >= k * dx - h / 2 - eps;
}

_ModelLayerSprite ModelLayer::clickSpriteForLayer(const Point& at) { return spriteAtLayerPoint(at - scrollOffset_); }

_ModelLayerSprite ModelLayer::spriteAtLayerPoint(const Point& point) const {
    // Runs backwards because later entries draw over earlier ones of the same z order.
    for (auto it = sprites_.rbegin(); it != sprites_.rend(); ++it) {
        Sprite* s = it->sprite;
        const Size c = s->getContentSize();
        const float w = c.width * s->getScaleX(), h = c.height * s->getScaleY();
        const Rect box(s->getPositionX() - w / 2, s->getPositionY() - h / 2, w, h);
        // A mirrored sprite has a negative scale and so a negative width or height; normalizing
        // keeps the diamond test from rejecting it.
        if (CCDiamondContainsPoint(box.normalized(), point)) return *it;
    }
    return {};
}

void ModelLayer::ccTouchesBegan(Set* touches, Event*) {
    Touch* touch = onlyTouch(touches);
    if (!touch) return;
    touchPoint_ = touch->getLocation();
    moved_ = false;
    touching_ = true;
    clickBeginAction(touchPoint_);
}

void ModelLayer::ccTouchesMoved(Set* touches, Event*) {
    Touch* touch = onlyTouch(touches);
    if (!touching_ || !touch) return;
    const Point now = touch->getLocation();
    // Measured from the previous move event, not from where the touch began. Steps of 5 points
    // never count as a drag however far they add up, and a step of exactly 7 doesn't either.
    const Point delta = now - touchPoint_;
    touchPoint_ = now;
    if (std::fabs(delta.x) > kDragThreshold || std::fabs(delta.y) > kDragThreshold) {
        moved_ = true;
        clickMoveAction(now);
    }
}

void ModelLayer::ccTouchesEnded(Set* touches, Event*) {
    touching_ = false;
    Touch* touch = onlyTouch(touches);
    if (!touch || moved_) return;
    // The click handler may drop the last other reference to this layer; the guard keeps it alive
    // for the setTouchEnabled call that follows.
    RetainGuard<ModelLayer> keep(this);
    setTouchEnabled(false);
    clickEndAction(touch->getLocation());
    setTouchEnabled(true);
}
