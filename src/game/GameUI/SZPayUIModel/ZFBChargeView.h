#pragma once
#include "engine/core/Layer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

class SZPayUIModel;

// The online-payment tab: the payment server gives a page address (30005)
// that the host opens.
class ZFBChargeView : public engine::Layer, public CmdHandleDelegate {
public:
    static ZFBChargeView* create(SZPayUIModel* window);
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* reply) override;
    void payCallBack(engine::Object* sender = nullptr);

private:
    explicit ZFBChargeView(SZPayUIModel* window) : window_(window) {}
    SZPayUIModel* window_;
    ReplyGate gate_{this};
};
