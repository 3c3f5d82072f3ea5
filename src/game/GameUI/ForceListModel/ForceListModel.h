#pragma once
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

// The campaign chapters and the campaign formation.
class ForceListModel : public LazyTabWindow, public CmdHandleDelegate {
public:
    ForceListModel() : LazyTabWindow("ForceListModel") {}
    ~ForceListModel() override;
    bool init() override;
    // Requests the chapter (0: the player's current one); its reply shows
    // the window the first time.
    void setCurForceId(int16_t forceId);
    int16_t getCurForceId() const { return forceId_; }
    void cmdHandle(ByteArray* msg) override;

private:
    int16_t forceId_ = 0;
    bool firstShow_ = true;
    ReplyGate gate_{this};
};
