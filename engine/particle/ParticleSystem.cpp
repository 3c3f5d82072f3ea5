/*
 * Simulates gravity-driven particles and draws them as textured quads. update() first ages and
 * moves the living ones and drops the dead, then turns emission time into new particles, which
 * initParticle() fills from base values plus or minus a random share of their variances. draw()
 * leaves particles_ unchanged and rebuilds the quads from it on each call. The order in particles_
 * is not age order, because the last particle is moved into the place of a dead one.
 */
#include "engine/particle/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Matrix.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/Texture2D.h"

namespace engine {

namespace {

constexpr int kDotSide = 32;

// A soft white dot, remade when a new context appears (a texture made
// under another context, or in null mode, has nothing to draw).
gl::Texture2D* defaultTexture() {
    // The static holds the creation reference until a newer dot replaces it, so draw() borrows the
    // pointer without retaining it.
    static gl::Texture2D* dot = nullptr;
    if (dot && !(gl::hasContext() && dot->getName() == 0)) return dot;
    std::vector<uint8_t> rgba(kDotSide * kDotSide * 4);
    // The centre lies between pixels 15 and 16, at 15.5. Pixel (15, 15) has d = 0.044 and a =
    // 0.956, which gives v = 233; the corners have d above 1 and clamp to 0.
    const float c = (kDotSide - 1) / 2.f;
    for (int y = 0; y < kDotSide; ++y) {
        for (int x = 0; x < kDotSide; ++x) {
            const float d = std::hypot(x - c, y - c) / (kDotSide / 2.f);
            const float a = std::clamp(1 - d, 0.f, 1.f);
            const auto v = static_cast<uint8_t>(std::lround(a * a * 255));
            uint8_t* px = &rgba[(y * kDotSide + x) * 4];
            px[0] = px[1] = px[2] = px[3] = v;  // premultiplied white
        }
    }
    auto* fresh = new gl::Texture2D();
    // On failure the old dot stays in use; if there is none yet, the result is null and the next
    // call tries again.
    if (!fresh->initWithData(rgba.data(), kDotSide, kDotSide, true)) {
        fresh->release();
        return dot;
    }
    if (dot) dot->release();
    dot = fresh;
    return dot;
}

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255)); }

}  // namespace

ParticleSystem* ParticleSystem::createWithTotalParticles(unsigned total) {
    return createWithInit(new ParticleSystem(),
                          [total](ParticleSystem* p) { return p->initWithTotalParticles(total); });
}

bool ParticleSystem::initWithTotalParticles(unsigned total) {
    if (!Node::init()) return false;
    totalParticles_ = total;
    particles_.reserve(total);
    life_ = 1;
    // With a life of 1 second, 1000 particles give a rate of 1000 per second. setLife() and
    // setTotalParticles() leave this rate alone, so a caller that changes them adjusts the rate
    // separately.
    emissionRate_ = static_cast<float>(total) / life_;
    anchorPoint_ = Point(0.5f, 0.5f);
    return true;
}

ParticleSystem::~ParticleSystem() {
    if (texture_) texture_->release();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

// Particles, elapsed time and the emission counter are kept here, so a system that enters again
// carries on where it stopped.
void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::setTexture(gl::Texture2D* texture) {
    if (texture == texture_) return;
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

void ParticleSystem::setTotalParticles(unsigned total) {
    totalParticles_ = total;
    // The tail is cut off, which is not necessarily the youngest or the oldest particles.
    if (particles_.size() > total) particles_.resize(total);
}

void ParticleSystem::setBlendAdditive(bool additive) {
    blendFunc_ = additive ? gl::kBlendOneOne : gl::kBlendPremultiplied;
}

float ParticleSystem::rand11() const { return static_cast<float>(random().nextDouble() * 2 - 1); }

bool ParticleSystem::addParticle() {
    if (isFull()) return false;
    particles_.emplace_back();
    initParticle(particles_.back());
    return true;
}

// The random draws happen in a fixed order, one statement each. Adding, removing or moving one
// changes the particles a seeded source produces.
void ParticleSystem::initParticle(Particle& p) {
    p.timeToLive = std::max(0.f, life_ + lifeVar_ * rand11());
    p.pos.x = posVar_.x * rand11();
    p.pos.y = posVar_.y * rand11();
    // A Free particle remembers where the node's origin was in the world at birth; draw() maps
    // that point back through the node's current transform.
    p.origin = positionType_ == ParticlePositionType::Free ? nodeToWorldTransform().apply(Point()) : Point();

    const float a = degreesToRadians(angle_ + angleVar_ * rand11());
    const float s = speed_ + speedVar_ * rand11();
    p.dir = Point(std::cos(a) * s, std::sin(a) * s);

    // Deltas are per second of life: red going from 1 to 0.2 over 2 seconds changes by -0.4 per
    // second. A zero life gets zero deltas instead of a division by zero.
    const float inv = p.timeToLive > 0 ? 1 / p.timeToLive : 0;
    ccColor4F start, end;
    start.r = clamp01(startColor_.r + startColorVar_.r * rand11());
    start.g = clamp01(startColor_.g + startColorVar_.g * rand11());
    start.b = clamp01(startColor_.b + startColorVar_.b * rand11());
    start.a = clamp01(startColor_.a + startColorVar_.a * rand11());
    end.r = clamp01(endColor_.r + endColorVar_.r * rand11());
    end.g = clamp01(endColor_.g + endColorVar_.g * rand11());
    end.b = clamp01(endColor_.b + endColorVar_.b * rand11());
    end.a = clamp01(endColor_.a + endColorVar_.a * rand11());
    p.color = start;
    p.deltaColor = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                    (end.a - start.a) * inv};

    p.size = std::max(0.f, startSize_ + startSizeVar_ * rand11());
    if (endSize_ == kParticleStartSizeEqualToEndSize) {
        p.deltaSize = 0;
    } else {
        const float endSize = std::max(0.f, endSize_ + endSizeVar_ * rand11());
        p.deltaSize = (endSize - p.size) * inv;
    }

    p.rotation = startSpin_ + startSpinVar_ * rand11();
    const float endSpin = endSpin_ + endSpinVar_ * rand11();
    p.deltaRotation = (endSpin - p.rotation) * inv;
}

// Only resetSystem() makes the system active again; elapsed_ is kept.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::update(float dt) {
    // A negative or NaN step becomes 0, which also keeps the bounds of the clamp on the emission
    // time in order.
    if (!(dt > 0)) dt = 0;  // also NaN
    // Removal from the parent at the end may drop the last reference, so this one keeps the object
    // alive until the method returns.
    RetainGuard<ParticleSystem> keep(this);

    // Age first, so a particle is drawn in the frame it is born and lives
    // for its whole life.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            // Velocity changes before position, so the move uses the new velocity: with gravity
            // (0, -100), dir (0, 50) and dt 0.5, dir becomes (0, 0) and pos stays put.
            p.dir += gravity_ * dt;
            p.pos += p.dir * dt;
            p.color.r += p.deltaColor.r * dt;
            p.color.g += p.deltaColor.g * dt;
            p.color.b += p.deltaColor.b * dt;
            p.color.a += p.deltaColor.a * dt;
            p.size = std::max(0.f, p.size + p.deltaSize * dt);
            p.rotation += p.deltaRotation * dt;
            ++i;
        } else {
            // The last particle fills the gap and i does not advance, so the moved one is aged in
            // the next pass. The test avoids copying the last particle onto itself.
            if (i + 1 != particles_.size()) p = particles_.back();
            particles_.pop_back();
        }
    }

    if (active_) {
        // Emission covers exactly the duration, however the frames fall.
        float emitTime = dt;
        // With a duration of 1, 0.9 elapsed and a dt of 0.25, only the remaining 0.1 seconds emit.
        if (duration_ >= 0) emitTime = std::clamp(duration_ - elapsed_, 0.f, dt);
        if (emissionRate_ > 0 && !isFull()) {
            // The fraction carries over to the next frame: a rate of 100 and 0.016 seconds give
            // 1.6, so one particle is born and 0.6 remains.
            emitCounter_ += static_cast<double>(emitTime) * emissionRate_;
            while (emitCounter_ >= 1 && addParticle()) emitCounter_ -= 1;
        }
        // No burst of saved-up particles once room frees up again.
        if (isFull()) emitCounter_ = 0;
        elapsed_ += dt;
        if (duration_ >= 0 && elapsed_ >= duration_) stopSystem();
    }

    if (!active_ && particles_.empty() && autoRemoveOnFinish_) {
        unscheduleUpdate();
        if (parent_) removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw() {
    const size_t n = particles_.size();
    if (n == 0) return;
    const bool free = positionType_ == ParticlePositionType::Free;
    const AffineTransform toNode = free ? worldToNodeTransform() : AffineTransform();
    quads_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Particle& p = particles_[i];
        // Only the birth origin is converted from world space; p.pos is already an offset in node
        // units.
        const Point c = free ? toNode.apply(p.origin) + p.pos : p.pos;
        const float h = p.size / 2;
        const float a = clamp01(p.color.a);
        // Colour is scaled by alpha here, so fading works under additive blending too, where the
        // blend itself ignores alpha.
        const ccColor4B color{toByte(p.color.r * a), toByte(p.color.g * a), toByte(p.color.b * a), toByte(a)};
        // Rotation is clockwise while the sine and cosine turn counter-clockwise with y up, hence
        // the minus. At 90 degrees the top-left corner (-h, h) lands on (h, h).
        const float rad = -degreesToRadians(p.rotation);
        const float cr = std::cos(rad), sr = std::sin(rad);
        auto corner = [&](gl::QuadVertex& v, float dx, float dy, float u, float t) {
            v.vertices = {c.x + dx * cr - dy * sr, c.y + dx * sr + dy * cr, 0};
            v.colors = color;
            v.texCoords = {u, t};
        };
        gl::Quad& q = quads_[i];
        corner(q.tl, -h, h, 0, 0);
        corner(q.bl, -h, -h, 0, 1);
        corner(q.tr, h, h, 1, 0);
        corner(q.br, h, -h, 1, 1);
    }
    gl::Texture2D* texture = texture_ ? texture_ : defaultTexture();
    const Mat4 mvp = MatrixStack::currentMVP();
    gl::batchQuads(quads_.data(), n, texture, dynamic_cast<gl::GLProgram*>(getShaderProgram()), blendFunc_, mvp.m);
}

}  // namespace engine
