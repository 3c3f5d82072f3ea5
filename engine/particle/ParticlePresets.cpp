/*
 * Sets up three ready-made particle effects from constant tables. Each create function goes
 * through createPreset to its class's initWithTotalParticles, which runs the base init and then
 * lets apply copy the preset into the system. Positions are scaled by the window size at that
 * moment, so a later change of window size does not move an existing effect.
 */
#include "engine/particle/ParticlePresets.h"

#include "engine/core/Director.h"

namespace engine {

namespace {

// A preset's values; positions as fractions of the window, plus points.
struct Preset {
    Point at{}, atOffset{}, posVar{};
    Point gravity{};
    float angle = 0, angleVar = 0, speed = 0, speedVar = 0;
    // Not zero by default, because apply divides by it when a preset gives no emission rate.
    float life = 1, lifeVar = 0;
    float startSize = 0, startSizeVar = 0;
    float emissionRate = 0;  // 0: total / life
    ccColor4F startColor{}, startColorVar{}, endColor{};
    bool additive = false;
};

// In a 960 x 640 window the emitter sits at (480, 640) with a horizontal variance of 480, half the
// width.
constexpr Preset kRain{.at = {0.5f, 1}, .posVar = {0.5f, 0}, .gravity = {10, -10}, .angle = -90, .angleVar = 5,
                       .speed = 130, .speedVar = 30, .life = 4.5f, .startSize = 4, .startSizeVar = 2,
                       .emissionRate = 20, .startColor = {0.7f, 0.8f, 1, 1}, .endColor = {0.7f, 0.8f, 1, 0.5f}};
// The offset lifts the emitter 10 points past the window's height: y is 650 in a window 640 high.
constexpr Preset kSnow{.at = {0.5f, 1}, .atOffset = {0, 10}, .posVar = {0.5f, 0}, .gravity = {0, -4}, .angle = -90,
                       .angleVar = 10, .speed = 30, .speedVar = 10, .life = 8, .lifeVar = 2, .startSize = 8,
                       .startSizeVar = 4, .emissionRate = 10, .startColor = {1, 1, 1, 1}, .endColor = {1, 1, 1, 0}};
// Has no emission rate of its own, so its rate follows the particle total.
constexpr Preset kFlower{.at = {0.5f, 0.5f}, .angle = 90, .angleVar = 360, .speed = 80, .speedVar = 10, .life = 4,
                         .lifeVar = 1, .startSize = 30, .startSizeVar = 10, .startColor = {0.5f, 0.5f, 0.5f, 1},
                         .startColorVar = {0.5f, 0.5f, 0.5f, 0.5f}, .endColor = {0, 0, 0, 1}, .additive = true};

// T's own initWithTotalParticles is called, so the new object has its preset applied before it is
// returned.
template <class T>
T* createPreset(unsigned total) {
    return createWithInit(new T(), [total](T* p) { return p->initWithTotalParticles(total); });
}

// Expects a system whose base init has succeeded, since the emission rate may depend on its
// particle total. Every preset emits without end.
void apply(ParticleSystem* ps, const Preset& p) {
    const Size w = Director::instance()->getWinSize();
    ps->setPosition(w.width * p.at.x + p.atOffset.x, w.height * p.at.y + p.atOffset.y);
    ps->setPosVar(Point(w.width * p.posVar.x, w.height * p.posVar.y));
    ps->setDuration(kParticleDurationInfinity);
    ps->setGravity(p.gravity);
    ps->setAngle(p.angle);
    ps->setAngleVar(p.angleVar);
    ps->setSpeed(p.speed);
    ps->setSpeedVar(p.speedVar);
    ps->setLife(p.life);
    ps->setLifeVar(p.lifeVar);
    ps->setStartSize(p.startSize);
    ps->setStartSizeVar(p.startSizeVar);
    // Presets have no end size; this constant makes it equal to the start size.
    ps->setEndSize(kParticleStartSizeEqualToEndSize);
    // Spreads the total over one mean lifetime: 200 flower particles with a life of 4 give 50 per
    // second. Rain keeps its fixed 20 whatever the total.
    ps->setEmissionRate(p.emissionRate > 0 ? p.emissionRate : static_cast<float>(ps->getTotalParticles()) / p.life);
    ps->setStartColor(p.startColor);
    ps->setStartColorVar(p.startColorVar);
    ps->setEndColor(p.endColor);
    ps->setEndColorVar({});
    ps->setBlendAdditive(p.additive);
}

}  // namespace

ParticleRain* ParticleRain::createWithTotalParticles(unsigned total) { return createPreset<ParticleRain>(total); }

bool ParticleRain::initWithTotalParticles(unsigned total) {
    if (!ParticleSystem::initWithTotalParticles(total)) return false;
    apply(this, kRain);
    return true;
}

ParticleSnow* ParticleSnow::createWithTotalParticles(unsigned total) { return createPreset<ParticleSnow>(total); }

bool ParticleSnow::initWithTotalParticles(unsigned total) {
    if (!ParticleSystem::initWithTotalParticles(total)) return false;
    apply(this, kSnow);
    return true;
}

ParticleFlower* ParticleFlower::createWithTotalParticles(unsigned total) {
    return createPreset<ParticleFlower>(total);
}

bool ParticleFlower::initWithTotalParticles(unsigned total) {
    // The base init comes first because apply reads the total back through getTotalParticles to
    // work out the rate.
    if (!ParticleSystem::initWithTotalParticles(total)) return false;
    apply(this, kFlower);
    return true;
}

}  // namespace engine
