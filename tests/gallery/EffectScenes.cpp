// Particles.
#include "Gallery.h"
#include "GalleryPictures.h"
#include "GalleryScenes.h"
#include "engine/base/Random.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/gl/TextureCache.h"
#include "engine/particle/ParticlePresets.h"

using namespace engine;

namespace gallery {

namespace {

// The same particles every time a scene is made.
Random& particleRandom() {
    // Static because the particle systems keep a pointer to it after buildParticles has returned.
    static Random random;
    return random;
}

}  // namespace

void buildParticles(Node* content) {
    // Seeded again on each build, so a new scene starts the same sequence. The three systems draw
    // from this one generator, so a change in the number or order of draws in one alters the
    // others.
    particleRandom().seed(2024);
    gl::TextureCache& textures = gl::TextureCache::shared();
    gl::Texture2D* flake = textures.addImage(kFlakePicture);
    gl::Texture2D* petal = textures.addImage(kPetalPicture);
    const Size win = Director::instance()->getWinSize();

    ParticleRain* rain = ParticleRain::createWithTotalParticles(300);
    rain->setTexture(flake);
    rain->setStartSize(3);
    // The variance goes both ways from the position: in a window 480 wide, rain starts between 0
    // and 240, and the snow, centred on 360, between 240 and 480.
    rain->setPosVar(Point(win.width / 4, 0));
    rain->setPosition(win.width / 4, win.height);
    content->addChild(rain, 0, kTagRain);

    ParticleSnow* snow = ParticleSnow::createWithTotalParticles(100);
    snow->setTexture(flake);
    snow->setPosVar(Point(win.width / 4, 0));
    snow->setPosition(win.width * 3 / 4, win.height + 10);
    snow->setStartSpinVar(360);
    content->addChild(snow, 0, kTagSnow);

    // The flower goes back and forth across the middle, leaving its petals.
    ParticleFlower* flower = ParticleFlower::createWithTotalParticles(120);
    flower->setTexture(petal);
    flower->setPosition(win.width / 2 - 60, win.height / 2);
    // The two moves cancel out, so the flower swings from 60 left of the middle to 60 right and
    // does not drift.
    flower->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(1.5f, Point(120, 0)), MoveBy::create(1.5f, Point(-120, 0)))));
    content->addChild(flower, 0, kTagFlower);

    // The casts give the braced list one element type; without them the loop would not compile.
    for (ParticleSystem* ps : {static_cast<ParticleSystem*>(rain), static_cast<ParticleSystem*>(snow),
                               static_cast<ParticleSystem*>(flower)})
        ps->setRandom(&particleRandom());
}

}  // namespace gallery
