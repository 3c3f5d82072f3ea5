#pragma once
#include <string>

#include "engine/core/Node.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class EditBox;
}
class CCModalLayer;

// The password popup: account, current and new password, sent with 20009
// to the login address of the chosen server. Nothing in the game opens it.
class ChangePSWLayer : public engine::Node, public CmdHandleDelegate {
public:
    static constexpr int kMaxPasswordLength = 12;
    static constexpr size_t kMinPassword = 4;
    static constexpr size_t kMaxPassword = 12;

    ENGINE_CREATE_FUNC(ChangePSWLayer)
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* reply) override;

    void loadEditBox();
    void btnCallBack(engine::Object* sender);
    void closeBtnCallBack(engine::Object* sender);
    // The key of what is wrong with the typed passwords; empty when none is.
    std::string checkPasswords(const std::string& current, const std::string& fresh) const;
    // The key a 20009 code is shown with (empty for an unknown code).
    static const char* resultKey(int code);

    engine::EditBox* getAccountBox() const { return accountBox_; }
    engine::EditBox* getCurrentBox() const { return currentBox_; }
    engine::EditBox* getNewBox() const { return newBox_; }

private:
    CCModalLayer* modalLayer_ = nullptr;  // owns this node
    engine::EditBox* accountBox_ = nullptr;
    engine::EditBox* currentBox_ = nullptr;
    engine::EditBox* newBox_ = nullptr;
    ReplyGate gate_{this};
};
