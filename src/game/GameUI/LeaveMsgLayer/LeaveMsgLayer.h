#pragma once
#include <string>

#include "game/GameUI/common/TabModelLayer.h"

class MessageBoardList;

// The message window between the player and one friend: the message board
// with the friend as the other side. The opener constructs it, sets the
// friend's nickname, user id and zone id, then calls init.
class LeaveMsgLayer : public TabModelLayer {
public:
    static constexpr short kModuleId = 10;

    bool init() override;
    virtual const std::string& getPlayerUsername() const { return username_; }
    virtual void setPlayerUsername(const std::string& v);
    virtual int getPlayerUserID() const { return userId_; }
    virtual void setPlayerUserID(int v);
    virtual int getPlayerUserQuhao() const { return userQuhao_; }
    virtual void setPlayerUserQuhao(int v);

    MessageBoardList* getBoard() const { return board_; }

private:
    void updateBoard();

    std::string username_;
    int userId_ = 0;
    int userQuhao_ = 0;
    MessageBoardList* board_ = nullptr;  // a child
};
