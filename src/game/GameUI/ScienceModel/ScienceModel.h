#pragma once
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/LazyTabWindow.h"

class ScienceLayer;

// Technologies: one tab, the technology grid with the chosen one's next
// level beside it; shows the one-time guide 1210.
class ScienceModel : public LazyTabWindow, public NewbieGuideDelegate {
public:
    static constexpr short kModule = 21;
    static constexpr short kGuide = 1210;

    ScienceModel() : LazyTabWindow("ScienceModel") {}
    ~ScienceModel() override;
    bool init() override;
    void tabMenuClick() override;
    void touchNewbieGuide() override;
    // The tab layer once shown, else null.
    ScienceLayer* scienceLayer() const;
};
