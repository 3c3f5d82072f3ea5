#pragma once
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/LazyTabWindow.h"

class SuccubusLayer;

// The battle companion: one tab paging through the companion types, which
// the player sends into battle and feeds; shows the one-time guide 1130.
class SuccubusModel : public LazyTabWindow, public NewbieGuideDelegate {
public:
    static constexpr short kModule = 56;
    static constexpr short kGuide = 1130;

    SuccubusModel() : LazyTabWindow("SuccubusModel") {}
    ~SuccubusModel() override;
    bool init() override;
    void tabMenuClick() override;
    void touchNewbieGuide() override;
    void close();
    // The tab layer once shown, else null.
    SuccubusLayer* succubusLayer() const;
};
