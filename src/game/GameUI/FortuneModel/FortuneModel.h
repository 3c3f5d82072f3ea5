#pragma once
#include "engine/core/Node.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

class CCButton;
class CCModalLayer;
namespace engine {
class LabelTTF;
}

// The fortune dialog: the server says whether a prop can be used and with
// which message; using it returns the new gold and ZEV-coin balances and a
// result message. The city's poll stops while it is open.
class FortuneModel : public engine::Node, public CmdHandleDelegate, public NewbieGuideDelegate {
public:
    static constexpr int kReplyState = 4007;
    static constexpr int kReplyUse = 4008;
    static constexpr short kGuide = 1190;
    static constexpr int kTagClose = 1;
    static constexpr int kTagUse = 2;
    static constexpr int kTagMessage = 3;
    static constexpr int kTagEffect = 4;

    // Shown on the running scene; null without one.
    static FortuneModel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* msg) override;
    void touchNewbieGuide() override;

    void useCallBack(engine::Object* sender);
    void closeCallBack(engine::Object* sender);

    CCModalLayer* getModalLayer() const { return modal_; }
    engine::LabelTTF* getMessageLabel() const { return message_; }
    CCButton* getUseButton() const { return use_; }

private:
    void showState(bool available, const std::string& message);
    void resumeCity();

    CCModalLayer* modal_ = nullptr;  // owned by the scene
    engine::LabelTTF* message_ = nullptr;
    CCButton* use_ = nullptr;
    bool cityPaused_ = false;
    ReplyGate gate_{this};
};
