#pragma once
#include <cstdint>
#include <string>

#include "CCKit/CCScrollLayer.h"
#include "engine/core/Layer.h"
#include "game/GameUI/HeroModel/EmbattleParameters.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class LabelTTF;
class Sprite;
}
class ByteArray;
class CCButton;
class CCModalLayer;
class HeroCardLayer;
class SingleEmbattleLayer;
struct CardInfo;
struct FightInfo;

// Why the formation editor is open; each value picks the load request, the
// reply that redraws, the right-hand views and the attack (see the mode
// table in the source).
enum EmBattleOp : int {
    kEmBattleCampaign = 1,
    kEmBattleEliteStage = 2,
    kEmBattleBoss = 3,
    kEmBattleArenaDefence = 4,
    kEmBattleTeamDungeon = 5,
    kEmBattleFight32000 = 6,
    kEmBattleFight31000 = 7,
    kEmBattleAdventure = 8,
    kEmBattlePlunderDefence = 9,
    kEmBattleBloodyFloor = 10,
};

// The formation editor: the nine pots of the current formation on the left,
// the player's card slots as a paged grid on the right (or, in the modes with
// an opponent, his line-up), the skill strip of the selected pot's hero
// below. Heroes are dragged from cards onto pots, between pots and off the
// grid; every change goes to the server at once (1048, 1709) and the editor
// redraws only from its mode's load reply.
class EmbattleOperate : public engine::Layer,
                        public CmdHandleDelegate,
                        public GridScrollLayerDelegate,
                        public SingleScrollLayerDelegate,
                        public CCScrollLayerDelegate,
                        public TabModelLayerDelegate,
                        public EmbattleParameters {
public:
    static constexpr float kCellW = 60;
    static constexpr float kCellH = 55;
    static constexpr int kTagCardHero = 2000;
    static constexpr int kTagGuideHand = 3002;
    static constexpr int kTagHint = 4002;
    static constexpr int kTouchPriority = -129;
    static constexpr float kLongPress = 0.08f;

    // The right-hand view of modes 2, 3 and 10 (0 the cards, 1 the
    // opponent), kept for the next editor.
    static int16_t m_emBaOpStat;

    ENGINE_CREATE_FUNC(EmbattleOperate)
    ~EmbattleOperate() override;
    bool init() override;

    void tabModalLayerCloseBack() override;
    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray*) override {}
    void gridScrollLoad(GridScrollLayer* grid, engine::Node* cell, int index) override;
    void scrollLayerScrolledToPageNumber(CCScrollLayer* layer, unsigned page) override;
    void gridScrollBack(GridScrollLayer* grid) override;
    void scrollLayerScrollingStarted(CCScrollLayer* layer) override;
    void gridScrollBegin(GridScrollLayer*) override {}
    void gridScrollMove(GridScrollLayer*) override {}
    void singleScrollLoad(SingleScrollLayer* strip, engine::Node* cell, int index) override;
    void singleScrollClick(SingleScrollLayer* strip) override;
    void singleScrollEnd(SingleScrollLayer* strip) override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    void initResources();
    void initEmbattleOp(bool first);
    void loadEmbattleOp();
    void setRelatedVisible(int16_t view);
    void dealRightInfo();
    void embaOpCallBack(engine::Object* sender);
    void lookEmbaCallBack(engine::Object* sender);
    void setSkillInfo();
    void sendAction1048(int potIdx, int generalId, int potIdx2, int optype);
    void downEmbattle();
    void checkIsDragHero(bool click);
    void checkLongClick();
    void removeDownMove();
    void attackCallBack(engine::Object* sender);
    void closeSecModelLayer();
    void closeCurHeroModal();
    FightInfo getCurFightInfo() const;
    void showMessage(const CardInfo& card);
    void newbieGuideMove();
    // The slot purchase offered by a reply 1508.
    void sendAction1508(int slotId);
    void buyCallBack(engine::Object* sender);
    void closeCallBack(engine::Object* sender);

    // What the hosts and the tests read.
    engine::Layer* getPotLayer() const { return potLayer_; }
    GridScrollLayer* getCardGrid() const { return cardGrid_; }
    SingleEmbattleLayer* getOpponentGrid() const { return opponentGrid_; }
    HeroCardLayer* getBossCard() const { return bossCard_; }
    SingleScrollLayer* getSkillStrip() const { return skillStrip_; }
    CCButton* getLineupButton() const { return lineupButton_; }
    CCButton* getLookButton() const { return lookButton_; }
    CCButton* getAttackButton() const { return attackButton_; }
    engine::LabelTTF* getFightLabel() const { return fightLabel_; }
    engine::Sprite* getDragSprite() const { return dragSprite_; }
    CCModalLayer* getPopup() const { return popup_; }
    CCModalLayer* getBuyDialog() const { return buyDialog_; }
    int getSelectedPot() const { return selectedPot_; }
    int getCardIndex() const { return cardIndex_; }
    int getCurPage() const { return curPage_; }
    int getSkillIndex() const { return skillIndex_; }
    int getGuidePot() const { return guidePot_; }
    // The pot area's origin in the editor and a pot's centre there.
    engine::Point potCentre(int pot) const;
    // True in the modes with an opponent view (2, 3, 10).
    bool hasOpponentView() const;
    // The open-pot mask of the current formation.
    int openPots() const;

private:
    enum class Press { None, Pot, Cards };

    void loadRequest();
    int potUnder(const engine::Point& local) const;
    const CardInfo* cardOnPot(int pot) const;
    CardInfo* mutableCardOnPot(int pot) const;
    bool inRightArea(const engine::Point& p) const;
    bool cardsShown() const;
    void placeMarker(int pot);
    void showFightStrength();
    void addAttackButton();
    void openPicker(const CardInfo& slot);
    void onMoveReply(ByteArray* reply);
    void onSkillReply(ByteArray* reply);
    void onSlotReply(ByteArray* reply);
    void afterMoveGuide();
    void restoreCardTouches();


    engine::Layer* potLayer_ = nullptr;
    engine::Sprite* marker_ = nullptr;  // held
    GridScrollLayer* cardGrid_ = nullptr;
    SingleEmbattleLayer* opponentGrid_ = nullptr;
    HeroCardLayer* bossCard_ = nullptr;
    SingleScrollLayer* skillStrip_ = nullptr;
    CCButton* lineupButton_ = nullptr;
    CCButton* lookButton_ = nullptr;
    CCButton* attackButton_ = nullptr;
    engine::LabelTTF* fightLabel_ = nullptr;
    engine::Sprite* dragSprite_ = nullptr;
    CCModalLayer* popup_ = nullptr;      // held while open
    CCModalLayer* buyDialog_ = nullptr;  // held while open
    bool resourcesAdded_ = false;

    int selectedPot_ = 0;
    int dragGeneralId_ = 0;
    int dragFromPot_ = -1;
    int cardIndex_ = -1;
    int curPage_ = 0;
    engine::Point touchDown_;
    Press press_ = Press::None;
    int skillIndex_ = 0;
    int pendingSkill_ = -1;
    int pendingSkillGeneral_ = 0;
    bool markerOnRole_ = true;
    int guidePot_ = -1;
    int guideCell_ = -1;
    ReplyGate gate_{this};
    int offeredSlot_ = 0;  // the slot of an open or answered purchase dialog
    TabModelLayer* picker_ = nullptr;  // held while it may call back
    bool scrollWasLocked_ = false;
};
