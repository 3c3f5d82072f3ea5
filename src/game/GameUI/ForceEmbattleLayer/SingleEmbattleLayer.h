#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Layer.h"
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class Sprite;
}
class ByteArray;
class CCModalLayer;
class ForceEmbattleLayer;
struct ForceEmbattleInfo;

// One side of a stage fight as a 3x3 grid of pots with hero icons, from
// ForceEmbattleData. Type 0 is the player's own line-up in the pre-battle
// screen: heroes move between pots, a summoned friend comes and goes, and
// the changes are applied here once the server agrees (request 1048). Type
// 1 is the opponent: it shows the enemy heroes and the target marks of the
// selected skill, and ignores replies. The grid never registers for replies
// itself: the pre-battle screen hands each one over.
class SingleEmbattleLayer : public engine::Layer, public CmdHandleDelegate, public NewbieGuideDelegate {
public:
    static constexpr int kOwn = 0;
    static constexpr int kOpponent = 1;
    static constexpr float kCell = 60;
    static constexpr int kTagFingerCopy = 1234;
    static constexpr int kTagAttackButton = 10000;
    static constexpr int kTouchPriority = -128;
    static constexpr int kRoleTutorialHero = 4017;

    ENGINE_CREATE_FUNC(SingleEmbattleLayer)
    ~SingleEmbattleLayer() override;
    bool init() override;

    virtual int getEmbattleType() const { return embattleType_; }
    virtual void setEmbattleType(int v) { embattleType_ = v; }
    virtual int16_t getcurBuduiId() const { return curBuduiId_; }
    virtual void setcurBuduiId(int16_t v) { curBuduiId_ = v; }
    virtual bool getGuideOne() const { return guideOne_; }
    virtual void setGuideOne(bool v) { guideOne_ = v; }
    virtual bool getGuideThree() const { return guideThree_; }
    virtual void setGuideThree(bool v) { guideThree_ = v; }
    virtual bool getWillShowTips() const { return willShowTips_; }
    virtual void setWillShowTips(bool v) { willShowTips_ = v; }
    void touchNewbieGuide() override;
    void cmdHandle(ByteArray* reply) override;

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onEnter() override;

    void loadSingleEmbattle();
    engine::Size getCurSize() const;
    int getCurFightPot() const;
    int getCurFightNum() const;
    ForceEmbattleInfo getForceEmbattleInfo(int i) const;
    void sendAction1048(int potIdx, int generalId, int potIdx2, int optype, int inviteUserId);
    void summonFriend(int row);
    void downSummonFriend(int generalId, int userId);
    void changeSoldierType(const ForceEmbattleInfo* hero);
    void changeSkillTarget(int pot, const std::string& pattern);
    void showMessage(const ForceEmbattleInfo* hero);
    void downEmbattle() {}
    void clickCallBack(engine::Object*) {}
    void removeDownMove();
    void changeSpPoint(engine::Node* node);
    void updateRole();
    void updateXiaoF();
    void loadForceGuide();

    // What the tests and the pre-battle screen read.
    engine::Layer* getPotLayer() const { return potLayer_; }
    int getSelectedPot() const { return selectedPot_; }
    int getMoveSource() const { return moveSource_; }
    int getFriendRow() const { return friendRow_; }
    engine::Sprite* getDragSprite() const { return dragSprite_; }
    CCModalLayer* getInfoPanel() const { return infoPanel_; }
    bool isMirrored() const { return embattleType_ == kOpponent; }
    // The centre of pot i in the grid's own points.
    engine::Point potCentre(int pot) const;

private:
    enum class Pending { None, Move, Summon, Removal };

    ForceEmbattleLayer* screen() const;
    void drawIcon(const ForceEmbattleInfo& hero, int z);
    void placeMarker(int pot);
    int rolePot() const;
    int firstOpenPot() const;
    int iconPotAt(const engine::Point& local) const;
    int occupancy() const;
    void sendMove(int source, int target);
    void applyReply1048(ByteArray* reply);
    void applySummon(int pot);
    void applyRemoval();
    void applyMove();
    void afterReply();
    bool guideAt(short id, short step) const;
    // Where the tutorial's head copy starts its move: on pot 0, shown at 0.9
    // from its bottom centre.
    engine::Point fingerStart(const engine::Node* copy) const;

    int embattleType_ = kOwn;
    int16_t curBuduiId_ = 0;
    bool guideOne_ = false;
    bool guideThree_ = false;
    bool willShowTips_ = true;
    engine::Layer* potLayer_ = nullptr;
    engine::Sprite* dragSprite_ = nullptr;
    engine::Sprite* marker_ = nullptr;  // held
    CCModalLayer* infoPanel_ = nullptr;  // held while open
    int moveSource_ = -1;
    int selectedPot_ = 0;
    int friendRow_ = -1;
    int removalPot_ = -1;
    int enemyMask_ = 0;
    bool stepOne_ = false;
    bool stepTwo_ = false;
    bool touching_ = false;
    Pending pending_ = Pending::None;
};
