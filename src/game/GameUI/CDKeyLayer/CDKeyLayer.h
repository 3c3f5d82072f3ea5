#pragma once
#include <string>

#include "engine/core/Layer.h"
#include "engine/extension/EditBox.h"
#include "net/CmdHandleDelegate.h"

class CCButton;
class CCModalLayer;

// The gift-code popup of the settings panel: a code box and a receive
// button that sends the code (1060); the settings panel handles the answer.
class CDKeyLayer : public engine::Layer, public CmdHandleDelegate, public engine::EditBoxDelegate {
public:
    static constexpr int kMaxCodeLength = 20;
    static constexpr float kWidth = 380;
    static constexpr float kHeight = 240;

    // Puts itself on the running scene in its own modal layer.
    ENGINE_CREATE_FUNC(CDKeyLayer)
    bool init() override;

    virtual void editBoxReturn(engine::EditBox* box) override;
    virtual void editBoxTextChanged(engine::EditBox* box, const std::string& text) override;
    void receiveBtnCallBack(engine::Object* sender);
    void closeBtnCallBack(engine::Object* sender);
    void closeModalLayer();

    engine::EditBox* getCodeBox() const { return codeBox_; }
    CCButton* getReceiveButton() const { return receiveButton_; }
    CCModalLayer* getModalLayer() const { return modalLayer_; }

private:
    CCModalLayer* modalLayer_ = nullptr;  // owns this layer
    engine::EditBox* codeBox_ = nullptr;
    CCButton* receiveButton_ = nullptr;
};
