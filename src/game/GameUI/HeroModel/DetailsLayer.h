#pragma once
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

class CCModalLayer;

// A hero's type, level, initial attributes, growth and combat values in a
// popup of its own, asked from the server (1111) for any player's hero.
class DetailsLayer : public engine::Node, public CmdHandleDelegate {
public:
    static constexpr int kReply = 1111;
    static constexpr int kTexts = 12;

    // Builds and shows the popup; user id 0 is the player's own hero.
    static DetailsLayer* create(int generalId, int userId);
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* msg) override;
    void closeCallBack(engine::Object* sender);

    CCModalLayer* getModalLayer() const { return modal_; }
    engine::Node* getValues() const { return values_; }
    int getLevel() const { return level_; }
    int getHeroType() const { return heroType_; }

private:
    void load();

    CCModalLayer* modal_ = nullptr;
    engine::Node* values_ = nullptr;
    int generalId_ = 0;
    int userId_ = 0;
    int16_t level_ = 0;
    int16_t heroType_ = 0;
    std::vector<std::string> texts_;
    ReplyGate gate_{this};
};
