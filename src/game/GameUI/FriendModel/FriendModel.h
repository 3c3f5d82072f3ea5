#pragma once
#include "game/GameUI/common/TabModelLayer.h"

class BattlefieldLayer;
class EnemyLayer;
class FriendActiveLayer;
class FriendApplyLayer;
class FriendLayer;

// The friend window: battle reports, applications, friends, enemies and the
// week's friend activity. Each tab is built on its first show and from then
// on only hidden and shown; every show asks the server for its list again.
class FriendModel : public TabModelLayer {
public:
    static constexpr int kTabReports = 0;
    static constexpr int kTabApplications = 1;
    static constexpr int kTabFriends = 2;
    static constexpr int kTabEnemies = 3;
    static constexpr int kTabActivity = 4;

    bool init() override;
    void tabMenuClick() override;
    void initBgFrame();
    void loadFriendModel();

    BattlefieldLayer* getBattlefieldLayer() const { return battlefield_; }
    FriendApplyLayer* getFriendApplyLayer() const { return apply_; }
    FriendLayer* getFriendLayer() const { return friends_; }
    EnemyLayer* getEnemyLayer() const { return enemies_; }
    FriendActiveLayer* getFriendActiveLayer() const { return activity_; }
    engine::Node* getShownLayer() const { return shown_; }

private:
    // The tab's layer, made and added on first use.
    template <class T>
    T* tab(T*& layer);

    BattlefieldLayer* battlefield_ = nullptr;
    FriendApplyLayer* apply_ = nullptr;
    FriendLayer* friends_ = nullptr;
    EnemyLayer* enemies_ = nullptr;
    FriendActiveLayer* activity_ = nullptr;
    engine::Node* shown_ = nullptr;
};
