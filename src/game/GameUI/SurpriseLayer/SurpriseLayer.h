#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Selector.h"
#include "game/GameUI/common/StandInPopup.h"

// The surprise box: the timed sign-in surprise or an item just won. Its
// close button calls the target's selector with the popup, then closes.
class SurpriseLayer : public StandInPopup {
public:
    // Shown on the running scene; null without one.
    static SurpriseLayer* createWithSignInSurprise(int32_t surpriseId, int kind);
    static SurpriseLayer* createWithItemSurprise(int32_t itemId, const std::string& text, int32_t count,
                                                 int16_t kind);
    ~SurpriseLayer() override;

    virtual void setTarget(engine::Object* target);
    virtual void setSelector(engine::ObjectSelector selector) { selector_ = selector; }
    void closeCallBack(engine::Object* sender) override;

    int32_t getSurpriseId() const { return surpriseId_; }
    int32_t getItemId() const { return itemId_; }
    int getKind() const { return kind_; }

private:
    int32_t surpriseId_ = 0;
    int32_t itemId_ = 0;
    int kind_ = 0;
    engine::Object* target_ = nullptr;  // held while set
    engine::ObjectSelector selector_ = nullptr;
};
