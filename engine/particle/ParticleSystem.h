#pragma once
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Random.h"
#include "engine/core/Node.h"
#include "engine/gl/Draw.h"
#include "engine/gl/GLState.h"

namespace engine {

namespace gl {
class Texture2D;
}

// Duration of a system that emits until stopped.
constexpr float kParticleDurationInfinity = -1;
// End size (or its variance) that keeps each particle's start size.
constexpr float kParticleStartSizeEqualToEndSize = -1;

// Free: emitted particles stay where they were emitted in the world while
// the system moves. Grouped: they move with the system.
enum class ParticlePositionType { Free, Grouped };

struct Particle {
    Point pos;     // from the emission origin, node units
    Point origin;  // Free: world position of the emission origin
    Point dir;     // velocity, points per second
    ccColor4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;  // degrees, clockwise
    float timeToLive = 0;
};

// A gravity-driven emitter of textured quads, drawn in one batch. It
// updates itself every frame while running; tests may call update(dt)
// themselves. Random values come from the shared source unless another one
// is set, so a seeded source gives the same particles every time.
class ParticleSystem : public Node {
public:
    static ParticleSystem* createWithTotalParticles(unsigned total);
    // One particle at a time, emitted at total / life per second.
    virtual bool initWithTotalParticles(unsigned total);
    ~ParticleSystem() override;

    void onEnter() override;
    void onExit() override;
    // Emits, ages, moves and drops particles; ends the system after its
    // duration and, with auto-remove, leaves the parent when the last one
    // has died.
    void update(float dt) override;
    void draw() override;

    // One more particle now; false when full.
    bool addParticle();
    // No more emission; living particles finish their lives.
    void stopSystem();
    // Emission restarts from time 0; living particles are dropped.
    void resetSystem();
    bool isActive() const { return active_; }
    bool isFull() const { return particles_.size() >= totalParticles_; }
    unsigned getParticleCount() const { return static_cast<unsigned>(particles_.size()); }
    const std::vector<Particle>& getParticles() const { return particles_; }
    // Seconds since the start (or the last reset).
    float getElapsed() const { return elapsed_; }

    // Null: the built-in soft dot.
    gl::Texture2D* getTexture() const { return texture_; }
    void setTexture(gl::Texture2D* texture);

    // The cap; living particles past a lower cap are dropped.
    unsigned getTotalParticles() const { return totalParticles_; }
    void setTotalParticles(unsigned total);
    // Particles per second.
    float getEmissionRate() const { return emissionRate_; }
    void setEmissionRate(float rate) { emissionRate_ = rate; }
    // Seconds; for particles emitted afterwards.
    float getLife() const { return life_; }
    void setLife(float life) { life_ = life; }
    float getLifeVar() const { return lifeVar_; }
    void setLifeVar(float v) { lifeVar_ = v; }
    // Emission origin spread: +-var around the node's origin.
    const Point& getPosVar() const { return posVar_; }
    void setPosVar(const Point& v) { posVar_ = v; }
    float getSpeed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }
    float getSpeedVar() const { return speedVar_; }
    void setSpeedVar(float v) { speedVar_ = v; }
    // Degrees, counter-clockwise from +x.
    float getAngle() const { return angle_; }
    void setAngle(float a) { angle_ = a; }
    float getAngleVar() const { return angleVar_; }
    void setAngleVar(float v) { angleVar_ = v; }
    // Points per second squared.
    const Point& getGravity() const { return gravity_; }
    void setGravity(const Point& g) { gravity_ = g; }
    // Side of a particle's quad in points.
    float getStartSize() const { return startSize_; }
    void setStartSize(float s) { startSize_ = s; }
    float getStartSizeVar() const { return startSizeVar_; }
    void setStartSizeVar(float v) { startSizeVar_ = v; }
    float getEndSize() const { return endSize_; }
    void setEndSize(float s) { endSize_ = s; }
    float getEndSizeVar() const { return endSizeVar_; }
    void setEndSizeVar(float v) { endSizeVar_ = v; }
    // Degrees, clockwise.
    float getStartSpin() const { return startSpin_; }
    void setStartSpin(float s) { startSpin_ = s; }
    float getStartSpinVar() const { return startSpinVar_; }
    void setStartSpinVar(float v) { startSpinVar_ = v; }
    float getEndSpin() const { return endSpin_; }
    void setEndSpin(float s) { endSpin_ = s; }
    float getEndSpinVar() const { return endSpinVar_; }
    void setEndSpinVar(float v) { endSpinVar_ = v; }
    const ccColor4F& getStartColor() const { return startColor_; }
    void setStartColor(const ccColor4F& c) { startColor_ = c; }
    const ccColor4F& getStartColorVar() const { return startColorVar_; }
    void setStartColorVar(const ccColor4F& c) { startColorVar_ = c; }
    const ccColor4F& getEndColor() const { return endColor_; }
    void setEndColor(const ccColor4F& c) { endColor_ = c; }
    const ccColor4F& getEndColorVar() const { return endColorVar_; }
    void setEndColorVar(const ccColor4F& c) { endColorVar_ = c; }
    // Seconds of emission; kParticleDurationInfinity for ever.
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
    ParticlePositionType getPositionType() const { return positionType_; }
    void setPositionType(ParticlePositionType t) { positionType_ = t; }

    // Vertex colours are premultiplied: normal blending is (one, one minus
    // source alpha), additive (one, one).
    const gl::BlendFunc& getBlendFunc() const { return blendFunc_; }
    void setBlendFunc(const gl::BlendFunc& b) { blendFunc_ = b; }
    bool isBlendAdditive() const { return blendFunc_ == gl::kBlendOneOne; }
    void setBlendAdditive(bool additive);

    // Null: Random::shared(). Not owned.
    void setRandom(Random* random) { random_ = random; }
    Random& random() const { return random_ ? *random_ : Random::shared(); }

protected:
    // -1 .. 1
    float rand11() const;
    void initParticle(Particle& p);

    std::vector<Particle> particles_;
    std::vector<gl::Quad> quads_;
    unsigned totalParticles_ = 0;
    double emitCounter_ = 0;
    float elapsed_ = 0;
    bool active_ = true;

    gl::Texture2D* texture_ = nullptr;
    float emissionRate_ = 0;
    float life_ = 0, lifeVar_ = 0;
    Point posVar_;
    float speed_ = 0, speedVar_ = 0;
    float angle_ = 0, angleVar_ = 0;
    Point gravity_;
    float startSize_ = 0, startSizeVar_ = 0;
    float endSize_ = kParticleStartSizeEqualToEndSize, endSizeVar_ = 0;
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    ccColor4F startColor_{1, 1, 1, 1}, startColorVar_, endColor_{1, 1, 1, 1}, endColorVar_;
    float duration_ = kParticleDurationInfinity;
    bool autoRemoveOnFinish_ = false;
    ParticlePositionType positionType_ = ParticlePositionType::Free;
    gl::BlendFunc blendFunc_ = gl::kBlendPremultiplied;
    Random* random_ = nullptr;
};

}  // namespace engine
