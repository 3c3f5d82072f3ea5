#pragma once
#include "engine/core/Layer.h"
#include "engine/extension/EditBox.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

// The registration panel (tag 4 of the login scene): shows the account name
// the server offered (1001), takes a password, registers the account
// (1002), saves it in the account history and starts the login. The
// password box never shows what is typed.
class ResgisterLayer : public engine::Layer, public CmdHandleDelegate, public engine::EditBoxDelegate {
public:
    static constexpr int kTagAccountBox = 3001, kTagPasswordBox = 3002, kTagRegisterButton = 3300;
    static constexpr int kMaxInput = 12;

    ENGINE_CREATE_FUNC(ResgisterLayer)
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void resgisterCallBack(engine::Object* sender);
    void backCallBack(engine::Object* sender);
    void changeToLogin(bool afterRegistration);
    void effectMoveCallBack(engine::Node* node);

    void cmdHandle(ByteArray* msg) override;
    void notifyResponseState(ByteArray* msg) override;
    void editBoxReturn(engine::EditBox*) override {}
    void writeUserData();

private:
    void initResgisterLayer();
    ReplyGate gate_{this};
};
