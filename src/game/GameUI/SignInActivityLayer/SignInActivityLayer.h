#pragma once
#include <cstdint>

#include "engine/core/Layer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class Sprite;
}
class CCButton;
class CCModalLayer;
class TabModelLayer;
struct RmsSigninActivityInfo;

// The sign-in gift activity: ten day buttons, the rewards of the selected
// day from the sign-in table and, while today's gift is ready, a button
// that receives it (request 1761). The server keeps the day count and the
// state (reply 1760, asked for on every entry). A layer in a plain window
// of its own.
class SignInActivityLayer : public engine::Layer, public CmdHandleDelegate, public SingleScrollLayerDelegate {
public:
    static constexpr int kDays = 10;
    static constexpr int kTagDayLabelBase = 100;  // on each day button
    static constexpr int kTagSignedMark = 99;
    static constexpr int kTagPointer = 20;
    static constexpr int kTagStrip = 21;
    static constexpr int kTagReceive = 22;
    static constexpr int kStateReady = 1;
    static constexpr int kStateTaken = 2;

    // Opens the window with the layer in it; null when it cannot be made.
    static SignInActivityLayer* create();
    ~SignInActivityLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* msg) override;
    // An error reply or a failed transfer: the receive request is over.
    void notifyResponseState(ByteArray* msg) override;
    void singleScrollLoad(SingleScrollLayer* strip, engine::Node* cell, int index) override;
    void singleScrollClick(SingleScrollLayer* strip) override;
    void singleScrollEnd(SingleScrollLayer* strip) override;

    void dayCallBack(engine::Object* sender);
    void receiveCallBack(engine::Object* sender);

    TabModelLayer* getWindow() const { return window_; }
    int16_t getSelectedDay() const { return selectedDay_; }
    CCButton* getDayButton(int day) const;
    bool isSigned(int day) const;
    SingleScrollLayer* getStrip() const { return strip_; }
    CCModalLayer* getRewardPopup() const { return popup_; }

private:
    void loadDays();
    void markSigned(int day);
    void selectDay(int day);
    void closePopup();
    const RmsSigninActivityInfo* entryOf(int day) const;

    TabModelLayer* window_ = nullptr;  // holds the layer
    SingleScrollLayer* strip_ = nullptr;  // child
    CCButton* receive_ = nullptr;         // child
    engine::Sprite* pointer_ = nullptr;   // child
    CCModalLayer* popup_ = nullptr;       // owned by the scene
    int16_t selectedDay_ = 1;
    int16_t stripDay_ = 0;  // the day whose rewards the strip shows
    bool receiving_ = false;
    ReplyGate gate_{this};
};
