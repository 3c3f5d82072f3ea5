#pragma once
#include "game/GameUI/common/LazyTabWindow.h"
#include "net/CmdHandleDelegate.h"

// The dice-board adventure with the boss list, the boss activity and its formation.
class GoOrdealModel : public LazyTabWindow, public CmdHandleDelegate {
public:
    GoOrdealModel() : LazyTabWindow("GoOrdealModel") {}
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void closeCallBack(engine::Object* sender) override;
    // The tutorial's step to the formation tab follows 1071.
    void cmdHandle(ByteArray* reply) override;
};
