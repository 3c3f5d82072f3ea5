#pragma once
#include <string>

#include "engine/core/Layer.h"

class BattleOverLayer;

class BattleOverLayerDelegate {
public:
    virtual ~BattleOverLayerDelegate() = default;
    // Replay.
    virtual void notifyBattleOverLayer(BattleOverLayer*) {}
};

// The screen over a finished battle. For now only its continue button,
// which leaves the battle (SceneControl::changeLayer(2)); the result, the
// rewards and the replay come with the result screen.
class BattleOverLayer : public engine::Layer {
public:
    static constexpr int kTagContinue = 10086;

    ENGINE_CREATE_FUNC(BattleOverLayer)
    bool init() override;

    virtual BattleOverLayerDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(BattleOverLayerDelegate* delegate) { delegate_ = delegate; }

    void setBattleOverType(const std::string& backgroundName);
    void gotoCallBack(engine::Object* sender);

private:
    BattleOverLayerDelegate* delegate_ = nullptr;
};
