#pragma once
#include "engine/particle/ParticleSystem.h"

namespace engine {

// Ready-made systems. Every value can be changed after creation; the
// texture is the built-in dot until one is set. Positions use the
// director's window size at creation.

// Streaks falling from a line across the top of the window, for ever.
class ParticleRain : public ParticleSystem {
public:
    static constexpr unsigned kDefaultTotal = 1000;
    static ParticleRain* create() { return createWithTotalParticles(kDefaultTotal); }
    static ParticleRain* createWithTotalParticles(unsigned total);
    bool initWithTotalParticles(unsigned total) override;
};

// Slow flakes drifting down from above the window, for ever.
class ParticleSnow : public ParticleSystem {
public:
    static constexpr unsigned kDefaultTotal = 700;
    static ParticleSnow* create() { return createWithTotalParticles(kDefaultTotal); }
    static ParticleSnow* createWithTotalParticles(unsigned total);
    bool initWithTotalParticles(unsigned total) override;
};

// Bright petals bursting out in every direction from the centre, added
// together, for ever.
class ParticleFlower : public ParticleSystem {
public:
    static constexpr unsigned kDefaultTotal = 250;
    static ParticleFlower* create() { return createWithTotalParticles(kDefaultTotal); }
    static ParticleFlower* createWithTotalParticles(unsigned total);
    bool initWithTotalParticles(unsigned total) override;
};

}  // namespace engine
