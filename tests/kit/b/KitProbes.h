/*
 * Provides a layer that claims the touches offered to it and counts their begins and ends, so a
 * test can tell whether something at another priority swallowed them first.
 */
#pragma once
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/TouchDispatcher.h"

namespace kit_test {

// A swallowing touch handler at a given priority that counts what reaches it.
class TouchProbe : public engine::Layer {
public:
    static TouchProbe* create(int priority) {
        auto* p = new TouchProbe();
        // Set before touches are enabled, because registration reads priority_, which otherwise is
        // still 0.
        p->priority_ = priority;
        p->init();
        p->setTouchEnabled(true);
        p->autorelease();
        return p;
    }
    void registerWithTouchDispatcher() override {
        engine::Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, priority_, true);
    }
    bool ccTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        return true;
    }
    void ccTouchEnded(engine::Touch*, engine::Event*) override { ++ended; }
    int began = 0, ended = 0;

private:
    int priority_ = 0;
};

}  // namespace kit_test
