#pragma once
#include <string>

#include "CCKit/MaskLayer.h"
#include "game/data/ArenaData.h"

class GoOrdealRusultLayerDelegate;
struct RmsBossInfo;
namespace engine {
class Object;
}

// The encounter card of the board: the fight with a met player played out
// (the server has fought it) with its result, or a boss met on the board.
// The card keeps its own copy of the met player; its buttons report to the
// board and close it.
class GoOrdealRusultLayer : public MaskLayer {
public:
    // Button tags.
    static constexpr int kTagAttack = 1;
    static constexpr int kTagMakeFriend = 2;
    static constexpr int kTagLookUp = 3;
    static constexpr int kTagPass = -1;
    static constexpr int kTagAnnouncement = 10000;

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

private:
    void buttonPressed(engine::Object* sender);
    void fightOver();

    GoOrdealRusultLayerDelegate* delegate_ = nullptr;
    ArenaUserInfo player_;
    bool boss_ = false;
};
