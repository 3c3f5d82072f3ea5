#pragma once
#include <string>
#include <vector>

#include "CCKit/ScrollView.h"
#include "engine/core/Layer.h"
#include "game/GameUI/BattleScene/ButtleNextLogLayer.h"
#include "game/GameUI/BossModel/StrengthPurchase.h"
#include "game/GameUI/GoOrdealModel/GoOrdealOpenLayerDelegate.h"
#include "game/GameUI/GoOrdealModel/GoOrdealRusultLayerDelegate.h"
#include "game/GameUI/GoOrdealModel/GoOrdealShopLayerDelegate.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/data/ArenaData.h"
#include "game/data/RmsMarketItemData.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class Array;
class LabelTTF;
class Sprite;
}  // namespace engine
class CCButton;
class CCClipLayer;
class CCModalLayer;
class GoOrdealRusultLayer;
class GoOrdealOpenLayer;
class GoOrdealShopLayer;
class GoOrdealLuckyCardsLayer;
class GoOrdealQuestionLayer;
struct RmsGoOrdealMapInfo;

// The board of the dice-board adventure: the hero on a map of numbered
// cells, a throw asked of the server (1413), the die's flight, the walk
// along the path the server gives and the event of the stop cell zoomed in
// and opened in its window. The progress bar fills towards the map's gift
// (1415), after which the next map comes behind clouds. The server decides
// everything; the board only shows it.
class GoOrdealLayer : public engine::Layer,
                      public CmdHandleDelegate,
                      public GoOrdealRusultLayerDelegate,
                      public GoOrdealOpenLayerDelegate,
                      public GoOrdealShopLayerDelegate,
                      public ScrollViewDelegate,
                      public ButtleNextLogLayerDelegate,
                      public CCAlertDelegate,
                      public TabShownDelegate {
public:
    static constexpr int kReplyRoll = 1413;
    static constexpr int kReplyBoard = 1414;
    static constexpr int kReplyGift = 1415;
    static constexpr int kTagBlocker = 7001;
    static constexpr int kTagTransition = 6001;
    static constexpr int kTagDie = 10;
    static constexpr int kTagGlow = 101;
    static constexpr int kTagBarBack = 1001;
    static constexpr int kTagBarClip = 1002;
    static constexpr int kTagPercent = 1003;
    static constexpr int kTagHeroFigure = 10;
    static constexpr int kTagTypeBatchBase = 512000;
    static constexpr int kZZoom = 30000;
    static constexpr float kViewWidth = 477;
    static constexpr float kViewHeight = 280;
    static constexpr float kMapScale = 1.5f;
    static constexpr float kStepTime = 0.3f;
    static constexpr float kFrameTime = 0.07f;
    static constexpr int kBattleBoss = 4;
    static constexpr int kBattleEncounter = 7;
    static constexpr int kBattleReplay = 3;

    ENGINE_CREATE_FUNC(GoOrdealLayer)
    ~GoOrdealLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void tabShown(TabModelLayer* window, int tab) override;

    virtual void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* msg) override;
    void NotifyActackCallBack(GoOrdealRusultLayer* layer) override;
    void NotifyLookUpBattleCallBack(GoOrdealRusultLayer* layer) override;
    void NotifyMakeCallBack(GoOrdealRusultLayer* layer, int userId) override;
    void NotifyDisPlayerOver(GoOrdealOpenLayer* layer) override;
    void NotifyGoOrdealShopLayerClose(GoOrdealShopLayer* layer) override;
    void NotifyGoOrdealShopLayerBuy(RmsMarketItemInfo* item) override;
    void notifyButtleNextLogLayerOver(ButtleNextLogLayer* layer) override;
    void scrollViewDidScroll(ScrollView* view) override;
    void scrollViewDidZoom(ScrollView*) override {}
    void pressSure(CCAlertLayer* alert) override { purchase_.pressSure(alert); }
    void pressClose(CCAlertLayer* alert) override { purchase_.pressClose(alert); }
    // The dialog open on the board (lucky dice or gift), else null.
    virtual CCModalLayer* getModalLayer() const { return modal_; }

    // Controls.
    void rollCallBack(engine::Object* sender);
    void luckyDiceCallBack(engine::Object* sender);
    void luckyFaceCallBack(engine::Object* sender);
    void buyStrengthCallBack(engine::Object* sender);
    void giftCallBack(engine::Object* sender);
    void giftDialogCallBack(engine::Object* sender);
    void closeDialogCallBack(engine::Object* sender);
    void boxTappedCallBack(engine::Object* sender);
    void guidedSurpriseClosed(engine::Object* sender);

    // One bounce of the flying die.
    struct Jump {
        engine::Point delta;
        float duration = 0;
        float height = 0;
    };
    // The bounces of a throw of k bounces from the displacement d, each with
    // its random value r (0 to 4), from the widest to the last.
    static std::vector<Jump> throwJumps(int k, engine::Point d, const std::vector<int>& r);
    // The flying die's displacement: the container centre less its start,
    // pushed out to +-60 when it is nearly upright.
    static engine::Point throwDisplacement(const engine::Point& from);

    // A roll reply as read.
    struct Roll {
        int strength = 0, resource = 0, level = 0;
        int face = 0;
        std::vector<int> path;
        int progress = 0, luckyDice = 0, event = 0;
        ArenaUserInfo player;
        int16_t bossId = 0;
        std::string bossGuid, bossText;
        int questionId = 0;
        int coins = 0;  // the shop's ZEV coins
        bool hasItems = false;
        std::vector<RmsMarketItemInfo> items;
        bool cut = false;
    };
    static Roll readRoll(ByteArray* body);
    // A board state (as 1414 brings it) shown, and a roll played from its
    // counters to its event.
    void showBoard(int mapTypeId, int gridId, int progress, int luckyDice);
    void playRoll(const Roll& roll);

    // What tests and the tour look at.
    int getMapTypeId() const { return mapTypeId_; }
    int getCurGridId() const { return curGridId_; }
    int getFace() const { return face_; }
    int getProgress() const { return progress_; }
    int getLuckyDice() const { return luckyDice_; }
    int getEventType() const { return eventType_; }
    const std::vector<int>& getPath() const { return path_; }
    const ArenaUserInfo& getMetPlayer() const { return metPlayer_; }
    const std::vector<RmsMarketItemInfo>& getEventItems() const { return eventItems_; }
    int getQuestionId() const { return questionId_; }
    int16_t getBossId() const { return bossId_; }
    const std::string& getBossGuid() const { return bossGuid_; }
    bool isMapChangePending() const { return mapChangePending_; }
    bool isDisplayBusy() const { return displayBusy_; }
    float getBarWidth() const { return barWidth_; }
    CCButton* getRollButton() const { return rollButton_; }
    CCButton* getLuckyButton() const { return luckyButton_; }
    engine::LabelTTF* getLuckyCount() const { return luckyCount_; }
    engine::LabelTTF* getStrengthLabel() const { return strength_; }
    engine::Node* getGiftWidget() const { return giftWidget_; }
    CCButton* getGiftButton() const { return giftButton_; }
    ScrollView* getScrollView() const { return scroll_; }
    engine::Node* getContainer() const { return container_; }
    engine::Node* getBackground() const { return background_; }
    engine::Node* getHero() const { return hero_; }
    engine::Node* getBlocker() const { return getChildByTag(kTagBlocker); }
    engine::Node* getZoom() const { return zoom_; }
    engine::Node* getFlyingDie() const { return flyingDie_; }
    engine::Node* getOpenEvent() const { return openEvent_; }
    GoOrdealShopLayer* getOpenShop() const { return openShop_; }
    StrengthPurchase& getPurchase() { return purchase_; }
    // Seconds from the throw to the walk's start (the die's flight less 0.2).
    float getWalkDelay() const { return walkDelay_; }

private:
    void buildFixedWidgets();
    void initMap();
    void loadHeroInMap();
    void buildGiftWidget();
    void redrawCounters();
    void centreView(float dt = 0);
    void addBlocker();
    void removeBlocker();
    void throwDie(int face);
    void startWalk();
    void walkOver();
    void displayEvent();
    void openEvent();
    void showRewards();
    void dropZoom();
    void dropModal();
    void changeMap();
    void rebuildAfterCloud();
    void boardReply(ByteArray* reply);
    void rollReply(ByteArray* reply);
    void giftReply(ByteArray* reply);
    void friendReply(ByteArray* reply);
    void encounterRewardsReply(ByteArray* reply);
    void shopReply(ByteArray* reply);
    void fightReply(int battleType);
    void openBossEditor();
    void dropEditor();
    void dipCell(int gridId);
    engine::Point cellPoint(int gridId, bool* found) const;
    const RmsGoOrdealMapInfo* currentMap() const;

    // Told when the boss editor goes.
    struct EditorWatch : TabModelLayerDelegate {
        GoOrdealLayer* owner = nullptr;
        void tabModalLayerCloseBack() override;
    };

    ReplyGate gate_{this};
    StrengthPurchase purchase_{this, [this] { redrawCounters(); }};

    int mapTypeId_ = 0;
    int curGridId_ = 0;
    int face_ = 255;
    int progress_ = 0;
    int luckyDice_ = 0;
    int eventType_ = 0;
    std::vector<int> path_;
    ArenaUserInfo metPlayer_;
    int16_t bossId_ = 0;
    std::string bossGuid_;
    std::string bossText_;
    int questionId_ = 0;
    std::vector<RmsMarketItemInfo> eventItems_;
    bool mapChangePending_ = false;
    bool displayBusy_ = false;
    bool shownBefore_ = false;
    float barWidth_ = 20.0f;
    float walkDelay_ = 0;
    engine::Array* lineFrames_ = nullptr;  // retained

    CCButton* rollButton_ = nullptr;
    CCButton* luckyButton_ = nullptr;
    engine::LabelTTF* luckyCount_ = nullptr;
    engine::LabelTTF* strength_ = nullptr;
    engine::LabelTTF* percent_ = nullptr;
    CCClipLayer* barClip_ = nullptr;
    ScrollView* scroll_ = nullptr;
    engine::Node* container_ = nullptr;
    engine::Node* background_ = nullptr;
    engine::Node* hero_ = nullptr;
    engine::Node* giftWidget_ = nullptr;
    CCButton* giftButton_ = nullptr;
    engine::Node* flyingDie_ = nullptr;    // in the container while it flies
    CCModalLayer* modal_ = nullptr;        // on the scene while a dialog is open
    engine::Node* zoom_ = nullptr;         // held while the event zooms in
    engine::Node* openEvent_ = nullptr;    // held while an event window is open
    GoOrdealShopLayer* openShop_ = nullptr;  // the same window when it is the shop
    TabModelLayer* editor_ = nullptr;      // held while the boss editor is open
    EditorWatch watch_;
    CCModalLayer* zoomModal_ = nullptr;  // a preview's own modal layer, held while it zooms
    bool rollAsked_ = false;  // a 1413 is out
    bool giftAsked_ = false;  // a 1415 is out
};

// The board as the adventure window's first tab.
engine::Node* makeGoOrdealBoardTab(TabModelLayer* window, int tab);
