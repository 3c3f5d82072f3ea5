#pragma once
#include <cstdint>

#include "engine/core/Layer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class Sprite;
}
class CCButton;
class CCMyListView;

// The activities hub's first tab: the server's activities on the left (reply
// 1020, asked for on every entry); the touched one's title, time,
// description and reward on the right, and for kinds 4 to 9 a button that
// closes the hub and opens the feature concerned.
class ActivitiesLayer : public engine::Layer, public CmdHandleDelegate {
public:
    static constexpr int kTagList = 1;
    static constexpr int kTagTitle = 3;
    static constexpr int kTagScroll = 4;
    static constexpr int kTagReward = 5;
    static constexpr int kTagRewardCaption = 6;
    static constexpr int kTagGoTo = 7;
    static constexpr int kTagCellTitle = 1;
    static constexpr int kFirstGoToKind = 4;
    static constexpr int kLastGoToKind = 9;

    static ActivitiesLayer* create();
    ~ActivitiesLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* msg) override;

    // The module a go-to kind opens; 0 for other kinds.
    static int moduleOfKind(int kind);
    void loadActivities();
    void showActivity(int index);
    void cellTouched(engine::Object* cell);
    void goToCallBack(engine::Object* sender);

    CCMyListView* getList() const { return list_; }
    int getShownIndex() const { return shown_; }

private:
    CCMyListView* list_ = nullptr;       // child
    CCButton* goTo_ = nullptr;           // child
    engine::Sprite* marker_ = nullptr;   // held
    int shown_ = -1;
    ReplyGate gate_{this};
};
