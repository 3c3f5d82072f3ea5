/*
 * Declares the node behind one championship tab, which is its own listener for network replies,
 * the hero grid, scrolling, animations, tab changes and touches. Replies enter through cmdHandle
 * and touches through the ccTouch methods, so both sides meet in the members of this one object.
 * Two arrays of nine rectangles hold the geometry, one of them for the pots that a point is tested
 * against. Several getters return raw member pointers that start out null, so callers must expect
 * null until the view has been built.
 */
#pragma once
#include <array>

#include "CCKit/CCScrollLayer.h"
#include "engine/core/Layer.h"
#include "framework/CCMPlayer.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
// Only pointers to these four classes appear below, so declaring them is enough and includers are
// spared their headers.
class LabelTTF;
class Sprite;
}  // namespace engine
class CCButton;
class CCClipLayer;

// One championship (type 1 or 2): the heroes dragged from a grid onto a 3x3
// formation, the match against a deadline with its sliding panel, rhythmic
// polls and the fight, and the pending reward after it.
class UnrealChampionshipLayer : public engine::Layer,
                                public CmdHandleDelegate,
                                public GridScrollLayerDelegate,
                                public CCScrollLayerDelegate,
                                public CCMPlayerDelegate,
                                public TabShownDelegate {
public:
    static constexpr int kTagButtonNode = 10011;
    static constexpr int kTagCountdown = 10012;
    static constexpr int kTagMask = 10001;
    static constexpr int kTagPoll = 10031;
    static constexpr int kTagDragCheck = 10032;
    // Pot 1 gives tag 10086 and pot 9 gives 10094, clear of the other tags here. Pot 0, the answer
    // for no pot, has no head tag.
    static constexpr int kTagHeadBase = 10085;  // + pot 1..9
    // Both ends belong to the range, which makes four tags, 10021 to 10024.
    static constexpr int kTagOpponentFirst = 10021;
    static constexpr int kTagOpponentLast = 10024;
    static constexpr int kTouchPriority = -129;
    static constexpr int kBattleType = 8;
    static constexpr float kCardBarWidth = 100;
    // Sizes both pots_ and cells_, so the two arrays change length together.
    static constexpr int kPots = 9;

    static UnrealChampionshipLayer* create(uint8_t type);
    ~UnrealChampionshipLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void tabShown(TabModelLayer* window, int tab) override;

    void cmdHandle(ByteArray* reply) override;
    void gridScrollLoad(GridScrollLayer* grid, engine::Node* cell, int index) override;
    void scrollLayerScrollingStarted(CCScrollLayer* layer) override;
    void notifyCCMPlayerEndAnimation(CCMPlayer* player, int animation) override;

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    void btnBackMatch(engine::Object* sender);
    void btnBackDoMatch(engine::Object* sender);
    void btnBackReward(engine::Object* sender);
    // The default null sender lets one method serve as a button callback and as a direct call
    // without arguments.
    void sendAction3600(engine::Object* sender = nullptr);
    void callBackOfMatching();
    void checkIsDragHero();
    void replayMatchingPlayer();

    // The pot (1..9) whose rectangle holds the point, the last one when
    // rectangles overlap; 0 when none.
    int checkResultPotId(const engine::Point& p) const;
    // k is an array index from 0 to 8, not a pot number from 1 to 9 as checkResultPotId returns.
    // The access is unchecked, so 9 or a negative value would read outside the array; cellRect has
    // the same range.
    const engine::Rect& potRect(int k) const { return pots_[static_cast<size_t>(k)]; }
    const engine::Rect& cellRect(int i) const { return cells_[static_cast<size_t>(i)]; }

    uint8_t getType() const { return type_; }
    GridScrollLayer* getGrid() const { return grid_; }
    CCButton* getMatchButton() const { return matchButton_; }
    engine::Node* getButtonNode() const;
    engine::Node* getFormationPanel() const { return formation_; }
    engine::Node* getMatchingPanel() const { return matching_; }
    // i must be 0 or 1, and the result is null until that player has been set.
    CCMPlayer* getAnimation(int i) const { return anims_[static_cast<size_t>(i)]; }
    engine::Sprite* getDragSprite() const { return dragSprite_; }
    int getDraggedGeneral() const { return dragged_; }
    engine::Node* getCardClip() const;

    // Reply 3600 as ChampionShipData holds it.
    void load();

private:
    // setButton takes a single value, so just one of the three states can be asked for at a time.
    enum class Button { Match, DoMatch, Reward };
    void loadHeroes();
    void loadEmbattle();
    void startMatching();
    void loadMatchingPlayer();
    void loadMatching();
    void pollAfter(float seconds);
    void setButton(Button which);
    void showMatchCaption();
    void dropDrag();
    void matchReply(ByteArray* reply);
    void placeReply(ByteArray* reply, bool match);
    void fightReply(ByteArray* reply);
    static int now();

    ReplyGate gate_{this};
    uint8_t type_ = 1;
    CCButton* matchButton_ = nullptr;
    GridScrollLayer* grid_ = nullptr;
    // Given as origin and size, so it spans x from 272 to 468 and y from 84 to 278.
    engine::Rect gridArea_{272, 84, 196, 194};
    std::array<engine::Rect, kPots> pots_{};
    std::array<engine::Rect, kPots> cells_{};
    engine::LabelTTF* score_ = nullptr;
    engine::LabelTTF* streak_ = nullptr;
    engine::LabelTTF* rank_ = nullptr;
    engine::LabelTTF* cardLabel_ = nullptr;
    CCClipLayer* cardClip_ = nullptr;
    bool scrollStarted_ = false;
    int dragged_ = 0;
    engine::Point touchStart_;
    engine::Sprite* dragSprite_ = nullptr;
    engine::Node* formation_ = nullptr;
    engine::Node* matching_ = nullptr;
    std::array<CCMPlayer*, 2> anims_{};
};
