#pragma once
#include <string>

#include "engine/core/Layer.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

class BattleOverLayer;
class ByteArray;
struct BattleRecordValues;

class BattleOverLayerDelegate {
public:
    virtual ~BattleOverLayerDelegate() = default;
    // Replay.
    virtual void notifyBattleOverLayer(BattleOverLayer*) {}
};

// The screen over a finished battle: the grade as stars and a title, the
// rewards, the surviving generals of the player's side (or the bloody-battle
// panel), and the buttons to replay, share the report, get stronger after a
// defeat or continue. It offers the first won item in a drop chest and,
// after a campaign victory with a friend's help, asks to add that friend.
class BattleOverLayer : public engine::Layer, public CmdHandleDelegate, public CCAlertDelegate {
public:
    static constexpr int kTagContinue = 10086;
    static constexpr int kTagAgain = 10087;
    static constexpr int kTagShare = 10088;
    static constexpr int kTagUpFight = 10089;
    static constexpr int kTagTitle = 10090;  // the title picture
    static constexpr int kTagStar = 10100;   // + i
    static constexpr int kTagCell = 10200;   // + k: a surviving general's cell
    static constexpr int kTagBossLine = 10300;
    static constexpr int kTagBloody = 10400;  // the bloody-battle panel

    // Set by the replay button, cleared by the continue button and by a new
    // battle; while set neither the drop chest nor the add-friend question
    // is offered.
    static bool m_isPlayback;

    ENGINE_CREATE_FUNC(BattleOverLayer)
    ~BattleOverLayer() override;
    bool init() override;

    virtual BattleOverLayerDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(BattleOverLayerDelegate* delegate) { delegate_ = delegate; }
    void cmdHandle(ByteArray* msg) override;
    void pressSure(CCAlertLayer* alert) override;
    void pressCancel(CCAlertLayer* alert) override;

    void onEnter() override;
    void onExit() override;

    // Builds the screen; backgroundName is the battle's last background.
    void setBattleOverType(const std::string& backgroundName);

    void gotoCallBack(engine::Object* sender);
    void playbackCallBack(engine::Object* sender);
    void allSerCallBack(engine::Object* sender);
    void upFightCallBack(engine::Object* sender);
    void sendAction2008(int channel);
    // The drop chest's close: the buttons work again and the question follows.
    void triggerTouch(engine::Object* popup);

    // For checks.
    int getStars() const { return stars_; }
    bool isDefeat() const { return defeat_; }
    const std::string& getTitlePicture() const { return titlePicture_; }
    bool areButtonsEnabled() const { return buttonsEnabled_; }
    CCAlertLayer* getAddFriendAlert() const { return addFriendAlert_; }

private:
    bool buttonsBlocked() const { return addFriendAlert_ || !buttonsEnabled_; }
    void loadGeneralCells(const BattleRecordValues& record, int silver);
    void loadBloodyPanel(const BattleRecordValues& record);
    void loadButtons();
    void loadDropLayer(int itemCount);
    void loadAddFriend();

    BattleOverLayerDelegate* delegate_ = nullptr;
    CCAlertLayer* addFriendAlert_ = nullptr;
    bool buttonsEnabled_ = true;
    bool registered_ = false;
    int stars_ = 0;
    bool defeat_ = false;
    std::string titlePicture_;
    ReplyGate gate_{this};
};
