#pragma once
#include <cstdint>

#include "engine/base/Selector.h"
#include "engine/core/Node.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class EditBox;
}
class CCModalLayer;

// The rename popup a rename card opens: a name field and two buttons in a
// touch-swallowing modal layer of its own, shown from creation. Confirming
// uses one card with request 4002 and the typed name, as typed; the server
// decides. A success closes the popup and calls the target's selector with
// the popup.
class SetNameLayer : public engine::Node, public CmdHandleDelegate {
public:
    static constexpr int kTagSure = 0;
    static constexpr int kTagBack = 1;
    static constexpr int kMaxNameLength = 12;
    static constexpr int kReplyUse = 4002;

    // Shown at once; null when it cannot be built.
    static SetNameLayer* create(int shopId);
    ~SetNameLayer() override;

    virtual engine::Object* getTarget() const { return target_; }
    // Held while the popup lives, so a success never calls a gone opener.
    virtual void setTarget(engine::Object* target);
    virtual engine::ObjectSelector getSelector() const { return selector_; }
    virtual void setSelector(engine::ObjectSelector selector) { selector_ = selector; }
    void cmdHandle(ByteArray* msg) override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void loadEditBox();
    void btnCallBack(engine::Object* sender);

    int getShopId() const { return shopId_; }
    engine::EditBox* getNameField() const { return nameField_; }
    CCModalLayer* getModalLayer() const { return modalLayer_; }

private:
    void close();

    int32_t shopId_ = 0;
    CCModalLayer* modalLayer_ = nullptr;   // holds the popup until it goes
    engine::EditBox* nameField_ = nullptr;  // a child
    engine::Object* target_ = nullptr;  // retained
    engine::ObjectSelector selector_ = nullptr;
    ReplyGate gate_{this};
};
