#pragma once
#include <cstdint>

#include "engine/core/Layer.h"

namespace engine {
class LabelTTF;
}

// A chapter's opening words over the whole screen: its name, picture and
// description. The description fades in, stays and fades out, then the
// show goes. A touch while it fades in shows it whole and ends the show a
// second later; a touch after that ends it at once.
class ChapterPlot : public engine::Layer {
public:
    static constexpr int kTag = 999999;
    static constexpr int kTouchPriority = -228;
    static constexpr float kFadeIn = 0.7f;
    static constexpr float kStay = 2.0f;
    static constexpr float kFadeOut = 1.0f;

    // Shows the plot of a chapter on the running scene; null without a
    // scene or a chapter.
    static ChapterPlot* show(int16_t forceId);

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void registerWithTouchDispatcher() override;
    void onExit() override;
    bool skippable() const { return skippable_; }

private:
    bool build(int16_t forceId);
    void faded();
    void end();

    engine::LabelTTF* text_ = nullptr;
    bool skippable_ = false;
    bool ending_ = false;
};
