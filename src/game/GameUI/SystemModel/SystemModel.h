#pragma once
#include "game/GameUI/common/TabModelLayer.h"

class SystemLayer;

// The settings window (module 62): one tab holding the settings panel.
class SystemModel : public TabModelLayer {
public:
    static constexpr short kModuleId = 62;

    bool init() override;
    void initBgFrame();
    void closeCallBack(engine::Object* sender) override;
    void tabMenuClick() override;

    SystemLayer* getSystemLayer() const { return systemLayer_; }

private:
    SystemLayer* systemLayer_ = nullptr;  // a child
};
