#pragma once
#include "game/GameUI/PlayerModel/PlayerEnterType.h"
#include "game/GameUI/common/TabModelLayer.h"

class HeroListLayer;
class PlayerInfoLayer;

// Another player's profile: the player's card, designation and passport id
// with the friend, interact and fight buttons, and that player's heroes.
// An opener constructs it, sets the enter type, user id and zone id, calls
// init, selects tab 0 and may set itself as the delegate.
class PlayerModel : public TabModelLayer {
public:
    static constexpr short kModuleId = 12;

    bool init() override;
    void tabMenuClick() override;
    virtual PlayerEnterType getPlayerEnterType() const { return enterType_; }
    virtual void setPlayerEnterType(PlayerEnterType v) { enterType_ = v; }
    virtual int getPlayerUserID() const { return userId_; }
    virtual void setPlayerUserID(int v) { userId_ = v; }
    virtual int getPlayerUserQuhao() const { return userQuhao_; }
    virtual void setPlayerUserQuhao(int v) { userQuhao_ = v; }

    PlayerInfoLayer* getPlayerInfoLayer() const { return info_; }
    HeroListLayer* getHeroListLayer() const { return heroes_; }

private:
    PlayerEnterType enterType_ = kPlayerEnterStranger;
    int userId_ = 0;
    int userQuhao_ = 0;
    PlayerInfoLayer* info_ = nullptr;
    HeroListLayer* heroes_ = nullptr;
    engine::Node* shown_ = nullptr;
};
