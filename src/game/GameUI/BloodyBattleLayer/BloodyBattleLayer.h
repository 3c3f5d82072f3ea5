/*
 * Declares the three screens of the bloody-battle tower: an entry page, a floor window and a
 * ranking. The entry page and the floor window both derive from BloodyWindows, so either can open
 * a child window, keep its pointer and be told of its closing through tabModalLayerCloseBack. All
 * three layers take server replies as a CmdHandleDelegate and own a ReplyGate, and their k...Reply
 * constants are the command numbers involved. The ranking opens no windows through BloodyWindows.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/SharedRecords.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
// Forward declarations are enough here because these types appear only as pointers; code that
// calls into them needs their full headers. DifficultyLayer and RankLayer must be named this early
// since BloodyWindows points to them before they are defined.
class LabelAtlas;
class LabelTTF;
}  // namespace engine
class CCButton;
class CCLabelExtHTML;
class CCModalLayer;
class CCMyListView;
class DifficultyLayer;
class RankLayer;

// The windows a bloody-battle screen opens and keeps until they close.
class BloodyWindows : public TabModelLayerDelegate {
public:
    // Starts out null, so a caller has to test the pointer before using it.
    DifficultyLayer* difficultyLayer() const { return difficulty_; }
    RankLayer* rankLayer() const { return rank_; }
    void tabModalLayerCloseBack() override;

protected:
    // Protected, so outside code cannot delete a screen through a BloodyWindows pointer; this part
    // ends with the layer that derives from it.
    ~BloodyWindows();
    void openDifficulty();
    void openRank();

private:
    DifficultyLayer* difficulty_ = nullptr;
    RankLayer* rank_ = nullptr;
};

// The bloody-battle tower's entry page, tab 3 of the activities hub: the
// day's results and tries, the way in and the ranking.
class BloodyBattleLayer : public engine::Layer, public CmdHandleDelegate, public BloodyWindows {
public:
    static constexpr int kTodayReply = 1765;
    static constexpr int kTagEnter = 10;
    static constexpr int kTagRank = 11;
    static constexpr int kTagResult = 12;

    static BloodyBattleLayer* create(const engine::Size& size);
    ~BloodyBattleLayer() override;
    bool initWithSize(const engine::Size& size);
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* msg) override;
    void notifyResponseState(ByteArray* msg) override;

    void btnBattleCallBack(engine::Object* sender);
    void btnRankCallBack(engine::Object* sender);

    int triesLeft() const { return tries_; }
    engine::LabelAtlas* usedLabel() const { return used_; }
    engine::LabelAtlas* triesLabel() const { return triesLabel_; }
    // Returns a reference to the member, so it is valid only while the page lives and shows later
    // changes of the text.
    const std::string& resultText() const { return resultText_; }

private:
    void placeResult(int floors, int stars);

    engine::Size size_;
    engine::LabelAtlas* used_ = nullptr;
    engine::LabelAtlas* triesLabel_ = nullptr;
    std::string resultText_;
    int16_t first_ = 0;
    int32_t second_ = 0;
    int16_t shown_ = 0;
    int16_t tries_ = 0;
    // Members are built in declared order, so the gate gets `this` after the bases and the fields
    // above are set, but before the constructor body runs. It is tied to this one object, so a
    // copied layer would carry a gate made for another.
    ReplyGate gate_{this};
};

// The floor window: the bonuses got, the floor's armies by difficulty, the
// bonus offer and the reward of every fifth floor. It reads the floor's
// fight itself and plays it.
class DifficultyLayer : public TabModelLayer, public CmdHandleDelegate, public BloodyWindows {
public:
    static constexpr int kClimbReply = 1766;
    static constexpr int kFightReply = 1767;
    static constexpr int kOfferReply = 1770;
    static constexpr int kChooseReply = 1771;
    static constexpr int kClaimReply = 1772;
    // Gives tags 10011, 10012 and 10013, clear of the button tags 20 to 22 below.
    static constexpr int kTagBonusBase = 10010;  // + kind 1..3: the bonus value labels
    static constexpr int kTagPopupClose = 20;
    static constexpr int kTagReceive = 21;
    static constexpr int kTagRankButton = 22;
    static constexpr int kBloodyBattle = 9;

    static DifficultyLayer* create();
    ~DifficultyLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* msg) override;
    void notifyResponseState(ByteArray* msg) override;

    void btnBattleCallBack(engine::Object* sender);
    void btnAdditionCallBack(engine::Object* sender);
    void btnReceiveCallBack(engine::Object* sender);
    void btnCloseModalLayer(engine::Object* sender);
    void btnRankCallBack(engine::Object* sender);
    // The null default lets it serve both as a button callback and as a plain call, so the body
    // must not count on a sender.
    void freshLayer(engine::Object* sender = nullptr);

    engine::Node* choices() const { return choices_; }
    CCModalLayer* popup() const { return popup_; }
    // The flag counts only while popup_ is set: with popup_ null the answer is false even if
    // popupIsReward_ is still true from an earlier popup.
    bool rewardPopupOpen() const { return popup_ && popupIsReward_; }
    // A view of the live vector; copy it before anything that may refill the offer.
    const std::vector<int16_t>& offered() const { return offered_; }
    engine::LabelTTF* starsGotLabel() const { return starsGot_; }
    engine::LabelTTF* starsLeftLabel() const { return starsLeft_; }
    engine::LabelTTF* toRewardLabel() const { return toReward_; }
    engine::LabelAtlas* floorLabel() const { return floor_; }
    engine::Node* bonusPanel() const { return bonusPanel_; }

private:
    void initAddition(float w, float h);
    void initResult(float w, float h);
    void load();
    void loadResult();
    void loadAddition();
    void loadDifficulty();
    void loadReward();
    void loadSelection();
    void loadSelectionLayer();
    void playFight(ByteArray* msg);
    // Both kinds of popup share the single popup_ slot, so the flag is what tells them apart for
    // rewardPopupOpen.
    CCModalLayer* openPopup(bool reward);
    void dismissPopup();
    void request1766();

    engine::Node* choices_ = nullptr;
    engine::Node* bonusPanel_ = nullptr;
    engine::LabelTTF* starsGot_ = nullptr;
    engine::LabelTTF* starsLeft_ = nullptr;
    engine::LabelTTF* toReward_ = nullptr;
    engine::LabelAtlas* floor_ = nullptr;
    CCModalLayer* popup_ = nullptr;
    bool popupIsReward_ = false;
    std::vector<int16_t> offered_;
    // What the last 1766 said, kept by value: the popups outlive the reply.
    int16_t offerFloor_ = 0;
    int32_t fightFloor_ = 0;
    int32_t starsGotValue_ = 0;
    int32_t starsLeftValue_ = 0;
    std::vector<_MOVE_ITEM_INFO_> rewards_;
    bool fighting_ = false;
    ReplyGate gate_{this};
};

// The ranking of the bloody-battle tower: each player's floors and stars,
// a look at his formation, the player's own rank of today and yesterday.
class RankLayer : public TabModelLayer, public CmdHandleDelegate {
public:
    static constexpr int kRankReply = 1768;
    static constexpr int kTagEmpty = 30;
    // The same tag repeats from cell to cell, so look the button up from its own cell; a search by
    // tag alone cannot tell the players apart.
    static constexpr int kTagLookUp = 31;  // in each cell

    static RankLayer* create();
    ~RankLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* msg) override;
    void notifyResponseState(ByteArray* msg) override;
    void btnLookUpEmbattle(engine::Object* sender);

    CCMyListView* list() const { return list_; }
    engine::LabelTTF* yesterdayLabel() const { return yesterday_; }
    engine::LabelTTF* todayLabel() const { return today_; }

private:
    void loadTable();
    void loadDesc();

    engine::LabelTTF* yesterday_ = nullptr;
    engine::LabelTTF* today_ = nullptr;
    CCMyListView* list_ = nullptr;
    ReplyGate gate_{this};
};
