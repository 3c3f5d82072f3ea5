#pragma once
#include "engine/core/Layer.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class ControlSlider;
class Sprite;
}  // namespace engine
class CDKeyLayer;

// The settings panel: music and effects switches with their volume
// sliders, and the function buttons (gift code, customer service, help,
// real-name registration, play-time query, phone binding). While visible it
// handles the gift-code result 1060 and the token refresh 20008.
class SystemLayer : public engine::Layer, public CCAlertDelegate, public CmdHandleDelegate {
public:
    static constexpr int kTagMusic = 1001;
    static constexpr int kTagEffects = 1002;
    static constexpr int kTagGiftCode = 20812;
    static constexpr int kTagService = 20813;
    static constexpr int kTagHelp = 33003;
    static constexpr int kTagRealName = 41000;
    static constexpr int kTagAddiction = 42000;
    static constexpr int kTagBindPhone = 43000;
    static constexpr int kTagLogout = 33004;
    static constexpr int kTagPassword = 33002;
    static constexpr int kModuleService = 107;

    ENGINE_CREATE_FUNC(SystemLayer)
    ~SystemLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* reply) override;
    void pressSure(CCAlertLayer* alert) override;

    void loadTop();
    void loadBottom();
    void btnCallback(engine::Object* sender);
    void ValueChanged(engine::Object* sender, unsigned controlEvent);

    engine::Sprite* getMusicMark() const { return musicMark_; }
    engine::Sprite* getEffectsMark() const { return effectsMark_; }
    engine::ControlSlider* getMusicSlider() const { return musicSlider_; }
    engine::ControlSlider* getEffectsSlider() const { return effectsSlider_; }
    CDKeyLayer* getGiftCodePopup() const { return giftCodePopup_; }

private:
    void handle1060(ByteArray* reply);
    void handle20008(ByteArray* reply);
    engine::ControlSlider* slider(float trackWidth, float y, float value, bool enabled);

    engine::Sprite* musicMark_ = nullptr;
    engine::Sprite* effectsMark_ = nullptr;
    engine::ControlSlider* musicSlider_ = nullptr;
    engine::ControlSlider* effectsSlider_ = nullptr;
    CDKeyLayer* giftCodePopup_ = nullptr;  // held: the last one opened
    ReplyGate gate_{this};
};
