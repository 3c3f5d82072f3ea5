#include "engine/particle/ParticlePresets.h"

#include "engine/core/Director.h"

namespace engine {

namespace {

template <class T>
T* createPreset(unsigned total) {
    return createWithInit(new T(), [total](T* p) { return p->initWithTotalParticles(total); });
}

Size winSize() { return Director::instance()->getWinSize(); }

}  // namespace

ParticleRain* ParticleRain::createWithTotalParticles(unsigned total) { return createPreset<ParticleRain>(total); }

bool ParticleRain::initWithTotalParticles(unsigned total) {
    if (!ParticleSystem::initWithTotalParticles(total)) return false;
    const Size w = winSize();
    setPosition(w.width / 2, w.height);
    posVar_ = Point(w.width / 2, 0);
    duration_ = kParticleDurationInfinity;
    gravity_ = Point(10, -10);
    angle_ = -90;
    angleVar_ = 5;
    speed_ = 130;
    speedVar_ = 30;
    life_ = 4.5f;
    lifeVar_ = 0;
    startSize_ = 4;
    startSizeVar_ = 2;
    endSize_ = kParticleStartSizeEqualToEndSize;
    emissionRate_ = 20;
    startColor_ = {0.7f, 0.8f, 1.0f, 1.0f};
    startColorVar_ = {0, 0, 0, 0};
    endColor_ = {0.7f, 0.8f, 1.0f, 0.5f};
    endColorVar_ = {0, 0, 0, 0};
    return true;
}

ParticleSnow* ParticleSnow::createWithTotalParticles(unsigned total) { return createPreset<ParticleSnow>(total); }

bool ParticleSnow::initWithTotalParticles(unsigned total) {
    if (!ParticleSystem::initWithTotalParticles(total)) return false;
    const Size w = winSize();
    setPosition(w.width / 2, w.height + 10);
    posVar_ = Point(w.width / 2, 0);
    duration_ = kParticleDurationInfinity;
    gravity_ = Point(0, -4);
    angle_ = -90;
    angleVar_ = 10;
    speed_ = 30;
    speedVar_ = 10;
    life_ = 8;
    lifeVar_ = 2;
    startSize_ = 8;
    startSizeVar_ = 4;
    endSize_ = kParticleStartSizeEqualToEndSize;
    emissionRate_ = 10;
    startColor_ = {1, 1, 1, 1};
    startColorVar_ = {0, 0, 0, 0};
    endColor_ = {1, 1, 1, 0};
    endColorVar_ = {0, 0, 0, 0};
    return true;
}

ParticleFlower* ParticleFlower::createWithTotalParticles(unsigned total) {
    return createPreset<ParticleFlower>(total);
}

bool ParticleFlower::initWithTotalParticles(unsigned total) {
    if (!ParticleSystem::initWithTotalParticles(total)) return false;
    const Size w = winSize();
    setPosition(w.width / 2, w.height / 2);
    posVar_ = Point(0, 0);
    duration_ = kParticleDurationInfinity;
    gravity_ = Point(0, 0);
    angle_ = 90;
    angleVar_ = 360;
    speed_ = 80;
    speedVar_ = 10;
    life_ = 4;
    lifeVar_ = 1;
    startSize_ = 30;
    startSizeVar_ = 10;
    endSize_ = kParticleStartSizeEqualToEndSize;
    emissionRate_ = static_cast<float>(total) / life_;
    startColor_ = {0.5f, 0.5f, 0.5f, 1};
    startColorVar_ = {0.5f, 0.5f, 0.5f, 0.5f};
    endColor_ = {0, 0, 0, 1};
    endColorVar_ = {0, 0, 0, 0};
    setBlendAdditive(true);
    return true;
}

}  // namespace engine
