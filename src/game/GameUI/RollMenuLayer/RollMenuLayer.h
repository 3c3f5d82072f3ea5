#pragma once
#include <map>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/core/Layer.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class Array;
class LabelTTF;
class Sprite;
}  // namespace engine
class CCButton;
class CCLabelExtShadow;

// The head-up display over the city (tag 4002): head, name, level, VIP,
// experience and fighting strength top left; four counters with buy buttons
// along the top; activity buttons top right; a folding row and column of
// module buttons with their fold button bottom right; chat, mail and the
// chat ticker along the bottom; the timed surprise under the head. Modules
// that want attention get hint marks. Redrawn from the player summary on
// every 1005 (loadHeadBack); it handles 2010 (ticker) and 1774 (stamina).
class RollMenuLayer : public engine::Layer,
                      public CmdHandleDelegate,
                      public TabModelLayerDelegate,
                      public CCAlertDelegate {
public:
    static constexpr int kTagTicker = 1001;
    static constexpr int kTagFold = 4000;
    static constexpr int kTagRowBase = 2000;
    static constexpr int kTagColumnBase = 3000;
    static constexpr int kTagHeadArea = 53100;
    static constexpr int kTagChat = 53101;
    static constexpr int kTagMail = 53102;
    static constexpr int kTagRecharge = 53103;
    static constexpr int kTagFortune = 53104;
    static constexpr int kTagActivities = 53105;
    static constexpr int kTagBoss = 53106;
    static constexpr int kTagSurprise = 53107;
    static constexpr int kTagSignInGift = 53108;
    static constexpr int kTagFlyingBox = 53123;
    static constexpr int kTagRechargeFlash = 5000;
    static constexpr int kTagMarker = 6000;
    static constexpr int kTagFinger = 7000;
    static constexpr int kTagFinger2 = 7001;
    static constexpr int kActionTurn = 4001;  // the fold button's turn
    static constexpr int kActionPulse = 4002;  // a hint mark's red pulse
    static constexpr int kTagIcon = 101;
    static constexpr int kTagLabel = 102;
    static constexpr int kTagBuyPremium = 1001;
    static constexpr int kTagBuyCoins = 1002;
    static constexpr int kTagBuyStamina = 1004;
    static constexpr int kTagPremiumLabel = 8;
    static constexpr int kTagCoinLabel = 9;
    static constexpr int kTagResourceLabel = 10;
    static constexpr int kTagStaminaLabel = 11;
    static constexpr int kButtonPriority = -127;
    static constexpr float kTickerInterval = 0.01f;

    // Shared by every menu bar: the folding row and column are out, and the
    // fold animation is running.
    static bool g_isShow;
    static bool m_isAni;

    ENGINE_CREATE_FUNC(RollMenuLayer)
    ~RollMenuLayer() override;
    bool init() override;

    void tabModalLayerCloseBack() override {}
    void cmdHandle(ByteArray* msg) override;
    void pressSure(CCAlertLayer* alert) override;
    void setVisible(bool visible) override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void loadHeadBack();
    // A negative value leaves its counter as it is.
    void setCoins(int premium, int coins, int resource, int stamina);
    static bool checkIsHidden(int moduleId);
    // The hint mark of a module on a sprite; true when one was set.
    bool loadFlashingSp(int moduleId, engine::Sprite* sprite);
    void loadFingerMoving(int moduleId, engine::Sprite* sprite);
    void showSignInSurprise();
    void runJingXiBtnAction(int itemId, const engine::Point& point);
    // true: no replies while windows are open; false: replies again.
    void setNetCommand(bool off);
    static int random(int low, int high);

    void menuCallBack(engine::Object* sender);
    void menuVCallBack(engine::Object* sender);
    void otherCallBack(engine::Object* sender);
    void buyBtnCallBack(engine::Object* sender);
    void operatCallback(engine::Object* sender);
    void tickerStep(float dt);
    void restCCLabelPos();

    // The label naming the next sign-in gift for a day counter and the two
    // flags of the sign-in activity ("" for none).
    static const char* signInGiftKey(int day, int flagA, int flagB);

    engine::LabelTTF* getTicker() const { return ticker_; }
    engine::Array* getRowButtons() const { return rowButtons_; }
    engine::Array* getColumnButtons() const { return columnButtons_; }
    bool getPurchaseAsked() const { return purchaseAsked_; }
    const engine::Point& getHeadPosition() const { return headPos_; }

private:
    struct Entry {
        int module;
        const char* picture;
        const char* label;
    };
    CCButton* menuButton(const Entry& e, int tag, bool row);
    void loadCounters();
    void loadActivityRow();
    void loadFoldingRow();
    void loadFoldingColumn();
    void loadTicker();
    void loadSignInGift();
    bool foldHidesMarker(const engine::Sprite* sprite) const;
    void redPulse(engine::Sprite* sprite);
    void markFoldButton();
    void markMenuIcons();
    void foldDone();

    int tickerStartX_ = 0;
    engine::Array* rowButtons_ = nullptr;
    engine::Array* columnButtons_ = nullptr;
    engine::Point foldAnchor_;
    engine::Point headPos_{30, 285};
    engine::Sprite* head_ = nullptr;
    engine::Sprite* levelBadge_ = nullptr;
    engine::LabelTTF* levelLabel_ = nullptr;
    CCLabelExtShadow* nameLabel_ = nullptr;
    engine::Sprite* headFrame_ = nullptr;
    engine::LabelTTF* strengthLabel_ = nullptr;
    engine::LabelTTF* progressLabel_ = nullptr;
    engine::Sprite* vipBadge_ = nullptr;
    engine::LabelTTF* counters_[4] = {};
    CCButton* buyButton_ = nullptr;
    bool purchaseAsked_ = false;
    engine::Sprite* counterBacks_[4] = {};
    engine::Sprite* counterIcons_[4] = {};
    std::map<int, std::string> markerPictures_;
    std::map<int, int> markerFrames_;
    engine::LabelTTF* ticker_ = nullptr;
    ReplyGate gate_{this};
};
