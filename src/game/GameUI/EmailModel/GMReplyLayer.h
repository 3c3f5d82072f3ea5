#pragma once
#include <string>

#include "engine/core/Layer.h"

class MessageBoardList;

// The customer-service tab of the mail window: the message board with the
// game master as the other side (his user id from the static data, the
// player's own zone, the name "GM").
class GMReplyLayer : public engine::Layer {
public:
    static constexpr const char* kName = "GM";

    ENGINE_CREATE_FUNC(GMReplyLayer)
    bool init() override;

    virtual const std::string& getGMUsername() const { return name_; }
    virtual void setGMUsername(const std::string& v);
    virtual int getGMUserID() const { return userId_; }
    virtual void setGMUserID(int v);
    virtual int getGMUserQuhao() const { return zone_; }
    virtual void setGMUserQuhao(int v);

    MessageBoardList* getBoard() const { return board_; }

private:
    void updateBoard();

    std::string name_ = kName;
    int userId_ = 0;
    int zone_ = 0;
    MessageBoardList* board_ = nullptr;  // a child
};
