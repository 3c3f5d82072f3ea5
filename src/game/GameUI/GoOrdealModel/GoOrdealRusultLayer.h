#pragma once
#include <string>

#include "CCKit/MaskLayer.h"
#include "game/data/ArenaData.h"

class GoOrdealRusultLayerDelegate;
struct RmsBossInfo;
namespace engine {
class Node;
class Object;
}  // namespace engine

// The encounter card of the board: the fight with a met player played out
// (the server has fought it) with its result, or a boss met on the board.
// The card keeps its own copy of the met player; its buttons report to the
// board and close it.
//
// The met player's record as the board fills it: userId, short1 the zone,
// name, text1 the head picture, short2 the level, text2 a text not shown,
// byte2 the fight result (non-zero: the player won), text3 the battle guid,
// text4 the message.
class GoOrdealRusultLayer : public MaskLayer {
public:
    // Button tags.
    static constexpr int kTagAttack = 1;
    static constexpr int kTagMakeFriend = 2;
    static constexpr int kTagLookUp = 3;
    static constexpr int kTagPass = -1;
    static constexpr int kTagAnnouncement = 10000;
    static constexpr float kFrameDelay = 0.12f;
    static constexpr int kFightFrames = 17;  // sixteen frames and the first again

    // On the running scene, autoreleased; null when it cannot be made.
    static GoOrdealRusultLayer* create(const ArenaUserInfo* player, GoOrdealRusultLayerDelegate* delegate = nullptr);
    static GoOrdealRusultLayer* create(const RmsBossInfo* boss, const char* text,
                                       GoOrdealRusultLayerDelegate* delegate = nullptr);

    using MaskLayer::init;
    bool init(const ArenaUserInfo* player);
    bool init(const RmsBossInfo* boss, const char* text);

    virtual GoOrdealRusultLayerDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(GoOrdealRusultLayerDelegate* d) { delegate_ = d; }

    const ArenaUserInfo& getPlayer() const { return player_; }
    bool isBoss() const { return boss_; }
    // The fighters while they are on the card: the player's side, the other.
    engine::Node* getLeftFighter() const { return left_; }
    engine::Node* getRightFighter() const { return right_; }
    engine::Node* getStamp() const { return stamp_; }
    // Seconds from the start until the result shows.
    static float resultDelay();

    void buttonPressed(engine::Object* sender);

private:
    void fightOver(engine::Node* loser);
    void addButton(const char* key, int tag, const engine::Point& at);

    engine::Node* left_ = nullptr;   // child while it fights
    engine::Node* right_ = nullptr;  // child while it fights
    engine::Node* stamp_ = nullptr;  // child once the result shows

    GoOrdealRusultLayerDelegate* delegate_ = nullptr;
    ArenaUserInfo player_;
    bool boss_ = false;
};
