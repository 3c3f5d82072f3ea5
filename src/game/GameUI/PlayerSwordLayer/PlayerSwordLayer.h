#pragma once
#include <string>

#include "engine/core/Node.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

class CCButton;
class CCModalLayer;
class CCMyListView;
namespace engine {
class LabelTTF;
}

// The fighting-strength panel: the player's power rated by category, each
// with its value, grade mark, what can still be gained and a button to the
// window where it is raised. A modal panel over the city, whose poll stops
// while it is open.
class PlayerSwordLayer : public engine::Node, public CmdHandleDelegate {
public:
    static constexpr int kReplyRating = 3530;
    static constexpr int kReplyGuide = 1071;
    static constexpr short kGuideClose = 180;
    static constexpr short kGuideNext = 190;
    static constexpr int kTagMark = 5001;
    static constexpr int kTagClose = 1;
    static constexpr int kTagName = 11;
    static constexpr int kTagValue = 12;
    static constexpr int kTagRaise = 13;
    static constexpr int kTagRaiseAmount = 14;
    static constexpr int kTagDescription = 15;
    static constexpr int kTagBox = 20;  // + the entry's index: a category's box in its row

    // Shown on the running scene; null without one.
    static PlayerSwordLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* msg) override;

    void load();
    void closeCallBack(engine::Object* sender);
    void raiseCallBack(engine::Object* sender);

    // The grade mark's picture of a rating score; empty outside 0-1000.
    static std::string getMarkName(int score);
    // What a category can still gain: "50%", or "1" and the unit word for 150.
    static std::string raiseText(int amount);

    CCModalLayer* getModalLayer() const { return modal_; }
    CCMyListView* getList() const { return list_; }
    engine::LabelTTF* getTotalLabel() const { return total_; }
    CCButton* getCloseButton() const { return close_; }

private:
    void close();

    CCModalLayer* modal_ = nullptr;  // owned by the scene
    CCMyListView* list_ = nullptr;
    engine::LabelTTF* total_ = nullptr;
    CCButton* close_ = nullptr;
    ReplyGate gate_{this};
};
