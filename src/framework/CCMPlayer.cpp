/*
 * Plays the animations of a motion file as sprites: the player itself shows the first clip drawn
 * in a frame, and pooled child sprites show the rest. The scheduled updateFrames() counts time and
 * step delays, then calls setFrame(), which looks up the step's frame and has drawClips() place
 * its clips and measure their bounding box. setAnimation() has to come first, because it sets
 * frameCount_, and while that is 0 setFrame(), setFaceTo() and updateFrames() draw nothing.
 * Delegate calls are made in the middle of this work, so delegate_ is tested again before each
 * one.
 */
#include "framework/CCMPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/gl/Texture2D.h"
#include "engine/gl/TextureCache.h"
#include "framework/CCBinData.h"

namespace {

struct TrigTables {
    float sine[360];
    float cosine[360];
    TrigTables() { fill(); }
    void fill() {
        for (int i = 0; i < 360; ++i) {
            double rad = i * 3.14159265358979323846 / 180;
            sine[i] = static_cast<float>(std::sin(rad));
            cosine[i] = static_cast<float>(std::cos(rad));
        }
    }
};

TrigTables& trig() {
    static TrigTables tables;
    return tables;
}

}  // namespace

void initTables() {
    trig().fill();
}

// Takes whole degrees of 0 or more. A negative angle wraps as a 32-bit unsigned number before the
// remainder: -90 would read entry 166, not 270, so callers bring it into range first.
float table_sin(unsigned degrees) {
    return trig().sine[degrees % 360];
}

float table_cos(unsigned degrees) {
    return trig().cosine[degrees % 360];
}

CCMPlayer* CCMPlayer::CCMPlayerWithConfigure(CCBinData* motionData,
                                             const std::vector<std::string>& imageNames,
                                             CCMPlayerDelegate* delegate, bool standardResolution) {
    if (!motionData) return nullptr;
    return engine::createWithInit(new CCMPlayer(), [&](CCMPlayer* p) {
        return p->initWithConfigure(motionData, imageNames, delegate, standardResolution);
    });
}

bool CCMPlayer::initWithConfigure(CCBinData* motionData, const std::vector<std::string>& imageNames,
                                  CCMPlayerDelegate* delegate, bool standardResolution) {
    if (!motionData || !init()) return false;
    // Stored without a retain, while the destructor releases it: the player takes over the
    // caller's reference. When init() fails, nothing has been taken.
    motionData_ = motionData;
    imageNames_ = imageNames;
    delegate_ = delegate;
    anuFileName_ = motionData->getAnuFileName();
    useRetinaAnu_ = true;
    useRetinaRes_ = engine::Director::instance()->getWinSize().height > 320 && !standardResolution;
    return true;
}

CCMPlayer::~CCMPlayer() {
    engine::safeRelease(motionData_);
    for (engine::Sprite* s : clipSprites_) s->release();
    for (auto& entry : textures_) engine::safeRelease(entry.second);
}

void CCMPlayer::setMotionData(CCBinData* data) {
    // Releasing the same object first could destroy the one about to be stored.
    if (data == motionData_) return;
    engine::safeRelease(motionData_);
    motionData_ = data;
    // Step numbers of the old data may not exist in the new one. A count of 0 blocks drawing and
    // advancing until setAnimation() is called.
    frameCount_ = 0;
    frame_ = 0;
}

int CCMPlayer::getAnimationCount() const {
    return motionData_ ? motionData_->getAnimationCount() : 0;
}

int CCMPlayer::firstStep() const {
    return motionData_ ? motionData_->getFirstStep(animation_) : -1;
}

void CCMPlayer::startAnimation() {
    // Unschedules a running update first, so that a restart does not register it twice.
    if (startPlay_) stopAnimation();
    startPlay_ = true;
    schedule(engine::sel(&CCMPlayer::updateFrames));
}

void CCMPlayer::stopAnimation() {
    startPlay_ = false;
    unschedule(engine::sel(&CCMPlayer::updateFrames));
}

void CCMPlayer::setAnimation(int n) {
    if (!motionData_ || n < 0 || n >= motionData_->getAnimationCount()) return;
    engine::RetainGuard<CCMPlayer> keep(this);  // a delegate may remove the player
    animation_ = n;
    // Both ends are inclusive: steps 4 to 6 make 3 frames. The reader has checked first <= last,
    // so the count is at least 1.
    frameCount_ = motionData_->getLastStep(n) - motionData_->getFirstStep(n) + 1;
    setFrame(0);
    if (delegate_) delegate_->notifyCCMPlayerStartAnimation(this, n);
    if (delegate_) delegate_->notifyCCMPlayerAnimationChange(this, frame_, animation_);
}

// f counts from the first step of the current animation, not from the start of the step table.
void CCMPlayer::setFrame(int f) {
    if (f < 0 || f >= frameCount_) return;
    frame_ = f;
    delayCount_ = 0;
    frameRecord_ = motionData_->getStep(firstStep() + f).frame;
    drawClips();
}

void CCMPlayer::setFaceTo(int face) {
    faceTo_ = face;
    // Redraws the same frame without setFrame(), which keeps the delay already counted.
    if (frameCount_ > 0) drawClips();
}

void CCMPlayer::updateFrames(float dt) {
    if (!startPlay_ || frameCount_ <= 0) return;
    timeElapsed_ += dt;
    if (timeElapsed_ < updateElapsed_) return;
    // Takes off one tick only and keeps the remainder, so the average speed holds. A long dt still
    // advances one tick per call, and the rest is caught up in later calls.
    timeElapsed_ -= updateElapsed_;

    if (delayCount_ < motionData_->getStep(firstStep() + frame_).delay) {
        ++delayCount_;
        return;
    }
    engine::RetainGuard<CCMPlayer> keep(this);  // the delegate may remove the player
    int next = frame_ + 1;
    if (frame_ >= frameCount_ - 1) {
        if (loopOffset_ < 0) {
            // Nothing is stopped here and the frame stays, so the notice comes again on each later
            // tick until playback is stopped or the frame or animation is changed.
            if (delegate_) delegate_->notifyCCMPlayerEndAnimation(this, animation_);
            return;
        }
        // An offset past the animation starts it again.
        next = loopOffset_ < frameCount_ ? loopOffset_ : 0;
    }
    setFrame(next);
    CCBinData::Step step = motionData_->getStep(firstStep() + frame_);
    // The displacement is mirrored like the picture: face 1 turns x round, face 2 turns y round.
    int dx = faceTo_ == 1 ? -step.x : step.x;
    int dy = faceTo_ == 2 ? -step.y : step.y;
    if (delegate_) delegate_->updateCCMPlayerPos(this, dx, dy);
    if (delegate_) delegate_->notifyCCMPlayerAnimationChange(this, frame_, animation_);
    // Counts the current tick for the new frame, which setFrame() has just reset to 0. A delay of
    // 3 then shows the frame for 3 ticks; delays of 0 and 1 both show it for one.
    ++delayCount_;
}

void CCMPlayer::drawClips() {
    if (!motionData_) return;
    hideClipSprites();
    for (engine::Point& p : boundingBox_) p = engine::Point();
    for (engine::Point& p : collision_) p = engine::Point();
    if (delegate_) delegate_->notifyCCMPlayerWillPlaySprite(this, frame_, animation_);
    // Slot numbers start again with each frame; drawImageClipPos() gives slot 0 to the player
    // itself.
    clipsDrawn_ = 0;
    for (int i = 0; i < motionData_->getPlacementCount(frameRecord_); ++i) {
        CCBinData::Placement p = motionData_->getPlacement(frameRecord_, i);
        // Collision placements are skipped here too, since their flags value 15 includes the
        // hidden bit.
        if (p.flags & CCBinData::kHiddenFlag) continue;
        drawImageClipPos(p.x, p.y, CCBinData::imageOf(p.flags), p.index, CCBinData::flipOf(p.flags));
    }
    frameWidth_ = std::fabs(boundingBox_[1].x - boundingBox_[0].x) * getScaleX();
    frameHeight_ = std::fabs(boundingBox_[2].y - boundingBox_[1].y) * getScaleY();
    if (delegate_) delegate_->notifyCCMPlayerDidPlaySprite(this, frame_, animation_);
}

void CCMPlayer::drawImageClipPos(int x, int y, int image, int clipIndex, int flip) {
    if (!motionData_ || clipIndex < 0 || clipIndex >= motionData_->getClipCount()) return;
    const CCBinData::Rect16 clip = motionData_->getClip(clipIndex);
    const int w = clip.width, h = clip.height;

    // Equal flips cancel out and different ones combine: flip 1 with face 1 gives 0, flip 1 with
    // face 2 gives 3, flip 0 with face 2 gives 2.
    int flips = flip == faceTo_ ? 0 : (flip && faceTo_) ? 3 : flip + faceTo_;
    // Mirrors the span about the origin: x = 10 with w = 30 covers 10 to 40 and becomes -40 to
    // -10.
    if (faceTo_ == 1) x = -x - w;
    if (faceTo_ == 2) y = -y - h;

    engine::Rect chosen(static_cast<float>(clip.x), static_cast<float>(clip.y), static_cast<float>(w),
                        static_cast<float>(h));
    engine::Rect asked;
    if (delegate_ &&
        delegate_->notifyCCMPlayerWillPlayClip(this, image, asked, clipIndex, frame_, animation_)) {
        // The delegate's rectangle replaces the cut-out and the anchor size only. Mirroring, child
        // positions and the bounding box keep the w and h of the file's clip.
        chosen = engine::Rect(std::trunc(asked.origin.x), std::trunc(asked.origin.y),
                              std::trunc(asked.size.width), std::trunc(asked.size.height));
    }
    // A clip of a picture the player was not given is not drawn.
    if (image < 0 || image >= static_cast<int>(imageNames_.size())) return;

    const float k = useRetinaAnu_ ? 0.5f : useRetinaRes_ ? 2.0f : 1.0f;
    ClipPlacement placement;
    placement.slot = clipsDrawn_;
    placement.image = image;
    placement.textureRect = engine::Rect(chosen.origin * k, chosen.size * k);
    placement.flipX = (flips & 1) != 0;
    placement.flipY = (flips & 2) != 0;
    if (clipsDrawn_ == 0) {
        // The player shows the first clip itself, anchored so that the file's
        // origin stays at the player's position.
        const float cw = chosen.size.width, ch = chosen.size.height;
        // File y grows downwards, engine y upwards. A 40 by 30 clip at (-20, -30) has the file's
        // origin at the middle of its lower edge, and the anchor becomes (0.5, 0).
        setAnchorPoint(engine::Point(cw != 0 ? -x / cw : 0, ch != 0 ? (y + ch) / ch : 0));
        ownSize_ = placement.textureRect.size;
        setContentSize(ownSize_);
        setFlipX(placement.flipX);
        setFlipY(placement.flipY);
    } else {
        const engine::Point& a = getAnchorPoint();
        // Children are placed from the lower left corner of the player, so the anchor point in
        // pixels is added to the clip's centre. With k = 0.5, an own size of 20 by 15 and anchor
        // (0.5, 0), a 20 by 20 clip at (10, -40) lands at (20, 15). This needs slot 0 to be set up
        // first.
        placement.position = engine::Point(k * (x + w / 2.0f) + a.x * ownSize_.width,
                                           -k * (y + h / 2.0f) + a.y * ownSize_.height);
    }
    engine::Sprite* sprite = placeClip(placement);
    ++clipsDrawn_;

    engine::Point* box = boundingBox_;
    // The box stays in file units, after mirroring but without k. The four extremes are taken
    // before a corner is overwritten, because the corners share them.
    const float minX = std::min({box[0].x, static_cast<float>(x), static_cast<float>(x + w)});
    const float maxX = std::max({box[1].x, static_cast<float>(x), static_cast<float>(x + w)});
    const float minY = std::min({box[0].y, static_cast<float>(y), static_cast<float>(y + h)});
    const float maxY = std::max({box[2].y, static_cast<float>(y), static_cast<float>(y + h)});
    box[0] = {minX, minY};
    box[1] = {maxX, minY};
    box[2] = {maxX, maxY};
    box[3] = {minX, maxY};
    if (delegate_) delegate_->notifyCCMPlayerDidPlayClipSprite(this, sprite, clipIndex, frame_, animation_);
}

void CCMPlayer::hideClipSprites() {
    for (engine::Sprite* s : clipSprites_) s->setVisible(false);
}

// The image number must lie inside imageNames_; drawImageClipPos() checks that before placing a
// clip. The result may be null.
engine::gl::Texture2D* CCMPlayer::textureOf(int image) {
    auto it = textures_.find(image);
    if (it != textures_.end()) return it->second;
    // A picture that cannot be loaded is remembered as missing, not tried every frame.
    engine::gl::Texture2D* texture =
        engine::gl::TextureCache::shared().addImage(imageNames_[static_cast<std::size_t>(image)]);
    // The player holds its own reference to each loaded texture until the destructor releases it.
    if (texture) texture->retain();
    textures_[image] = texture;
    return texture;
}

engine::Sprite* CCMPlayer::placeClip(const ClipPlacement& clip) {
    engine::gl::Texture2D* texture = textureOf(clip.image);
    if (clip.slot == 0) {
        if (getTexture() != texture) setTexture(texture);
        setTextureRect(clip.textureRect);
        setVisible(true);
        return this;
    }
    // Slot 1 uses pooled sprite 0. Slots are handed out in rising order, so n is at most the pool
    // size and a new sprite lands at index n.
    const std::size_t n = static_cast<std::size_t>(clip.slot - 1);
    engine::Sprite* sprite = nullptr;
    if (n < clipSprites_.size()) {
        sprite = clipSprites_[n];
        if (sprite->getTexture() != texture) sprite->setTexture(texture);
    } else {
        sprite = engine::Sprite::create();
        sprite->setTexture(texture);
        // This reference belongs to the pool and is released in the destructor, apart from
        // whatever the parent holds.
        sprite->retain();
        clipSprites_.push_back(sprite);
        addChild(sprite);
    }
    sprite->setTextureRect(clip.textureRect);
    sprite->setVisible(true);
    sprite->setAnchorPoint(engine::Point(0.5f, 0.5f));
    sprite->setFlipX(clip.flipX);
    sprite->setFlipY(clip.flipY);
    sprite->setPosition(clip.position);
    return sprite;
}

int CCMPlayer::getNumberOfCollisionRect() const {
    if (!motionData_ || frameCount_ <= 0) return 0;
    int n = 0;
    for (int i = 0; i < motionData_->getPlacementCount(frameRecord_); ++i) {
        if (motionData_->getPlacement(frameRecord_, i).flags == CCBinData::kCollisionFlags) ++n;
    }
    return n;
}

// Returns four corners in the coordinates of the player's parent, or null when the frame has no
// rectangle n. They live in a member array that the next call overwrites and drawClips() resets,
// so copy them to keep them.
const engine::Point* CCMPlayer::getCollisionRect(int n) {
    if (!motionData_ || frameCount_ <= 0 || n < 0) return nullptr;
    for (int i = 0, seen = 0; i < motionData_->getPlacementCount(frameRecord_); ++i) {
        CCBinData::Placement p = motionData_->getPlacement(frameRecord_, i);
        // seen goes up only for collision placements, because the first test short-circuits. For n
        // = 1 the first match is passed over and the second is used.
        if (p.flags != CCBinData::kCollisionFlags || seen++ != n) continue;

        CCBinData::Rect16 size = motionData_->getCollisionSize(p.index);
        float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
        float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
        if (useRetinaRes_) {
            x *= 2;
            y *= 2;
            w *= 2;
            h *= 2;
        }
        if (faceTo_ == 1) x = -x - w;
        if (faceTo_ == 2) y = -y - h;
        const float sx = getScaleX(), sy = getScaleY();
        // Scaling keeps the horizontal middle and the lower edge in place. For x = -20, y = -30, w
        // = 40, h = 30 and both scales 0.5, left and right are -10 and 10, top is 15 and bottom 0.
        const float left = x + w * (1 - sx) / 2;
        const float right = left + w * sx;
        const float top = -y - h * (1 - sy);
        const float bottom = top - h * sy;
        const engine::Point corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        // Whole degrees in 0..359, also for negative rotations.
        const int r = ((static_cast<int>(getRotation()) % 360) + 360) % 360;
        const engine::Point& pos = getPosition();
        for (int c = 0; c < 4; ++c) {
            const float X = corners[c].x, Y = corners[c].y;
            if (r == 0) {
                collision_[c] = {X + pos.x, Y + pos.y};
            } else {
                const float cs = table_cos(static_cast<unsigned>(r)),
                            sn = table_sin(static_cast<unsigned>(r));
                // Turns clockwise about the player's position with y upwards: at 90 degrees the
                // corner (10, 0) goes to (0, -10) before the position is added.
                collision_[c] = {X * cs + Y * sn + pos.x, -X * sn + Y * cs + pos.y};
            }
        }
        return collision_;
    }
    return nullptr;
}
