#pragma once
#include <string>

#include "engine/core/Layer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

class CCButton;
class CCMyListView;
namespace engine {
class NineSliceSprite;
}

// The tasks window's quick-pass tab: the pass tasks on the left, the chosen
// one's goal, description and rewards on the right with a claim button once
// it is finished. A claim plays a short effect, then asks for the task the
// player pressed on; the selection survives every reload.
class QuickPassLayer : public engine::Layer, public CmdHandleDelegate {
public:
    static constexpr int kReplyTasks = 1018;
    static constexpr int kReplyClaim = 1019;
    static constexpr int kStateInProgress = 1;
    static constexpr int kStateFinished = 2;
    static constexpr int kStateClaimed = 4;
    static constexpr float kClaimDelay = 0.2f;
    static constexpr int kTagIcon = 1;
    static constexpr int kTagName = 2;
    static constexpr int kTagClaim = 10;
    static constexpr int kTagDone = 11;

    ENGINE_CREATE_FUNC(QuickPassLayer)
    ~QuickPassLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* msg) override;

    virtual int getSelectedIndex() const { return selected_; }
    virtual void setSelectedIndex(int v) { selected_ = v; }
    void loadLeft();
    void loadRight(int index);
    void tableCellTouched(engine::Object* cell);
    void btnCallBack(engine::Object* sender);

    CCMyListView* getList() const { return list_; }
    engine::Node* getRightPanel() const { return right_; }
    const std::string& getClaimingTask() const { return claiming_; }

private:
    void showDropItem(float dt);

    int selected_ = 0;
    CCMyListView* list_ = nullptr;
    engine::NineSliceSprite* highlight_ = nullptr;  // retained
    engine::Node* right_ = nullptr;
    std::string claiming_;  // the task pressed on, sent after the effect
    ReplyGate gate_{this};
};
