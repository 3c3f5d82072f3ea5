#pragma once
#include <string>

#include "game/GameUI/common/TabModelLayer.h"

// The message window between the player and one friend: for now a plain
// window titled "FRIEND_LEAVEMAG". The opener constructs it, sets the
// friend's nickname, user id and zone id, then calls init.
class LeaveMsgLayer : public TabModelLayer {
public:
    static constexpr short kModuleId = 10;

    bool init() override;
    virtual const std::string& getPlayerUsername() const { return username_; }
    virtual void setPlayerUsername(const std::string& v) { username_ = v; }
    virtual int getPlayerUserID() const { return userId_; }
    virtual void setPlayerUserID(int v) { userId_ = v; }
    virtual int getPlayerUserQuhao() const { return userQuhao_; }
    virtual void setPlayerUserQuhao(int v) { userQuhao_ = v; }

private:
    std::string username_;
    int userId_ = 0;
    int userQuhao_ = 0;
};
