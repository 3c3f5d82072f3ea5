#pragma once
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

// The hero list of a player, read-only for another player's heroes: the
// names of the cards of the last card reply 1045, one a line.
class HeroListLayer : public engine::Layer, public CmdHandleDelegate {
public:
    static constexpr int kReplyCards = 1045;

    ENGINE_CREATE_FUNC(HeroListLayer)
    bool init() override;
    void cmdHandle(ByteArray* reply) override;
    void onEnter() override;
    void onExit() override;

    // Whose heroes are shown (0: the player's own); another player's get the
    // layer's own panel.
    void setHeroUserID(int userId);
    int getHeroUserID() const { return heroUserId_; }
    void sendAction1045();

    // The names shown, top first.
    std::vector<std::string> shownNames() const;

private:
    void loadCardNames();

    int heroUserId_ = 0;
    engine::Node* names_ = nullptr;
    ReplyGate gate_{this};
};
