#pragma once
#include "engine/core/Layer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

class CCMyListView;

// The tasks window's activity tab: the day's tasks with their points and
// counts, shortcuts into the features where they are done, and the
// activity-point bar with the gift boxes opened at its thresholds. It takes
// its replies (1087, 1088) also while hidden.
class ActiveTasksLayer : public engine::Layer, public CmdHandleDelegate {
public:
    static constexpr int kReplyTasks = 1087;
    static constexpr int kReplyGift = 1088;
    static constexpr int kTagContent = 1;
    static constexpr int kTagPoints = 2;
    static constexpr int kTagCount = 3;
    static constexpr int kTagShortcut = 4;
    static constexpr int kTagBar = 10;
    static constexpr int kTagFill = 11;
    static constexpr int kTagPointsText = 12;
    static constexpr int kTagGift = 100;       // + the gift's index: its box
    static constexpr int kTagGiftName = 200;   // + the gift's index
    static constexpr int kGiftStateLocked = 0;
    static constexpr int kGiftStateOpenable = 1;
    static constexpr int kGiftStateOpened = 2;

    ENGINE_CREATE_FUNC(ActiveTasksLayer)
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* msg) override;

    void loadTable();
    void loadGift();
    void quickEnter(engine::Object* sender);
    void giftBtnCallBack(engine::Object* sender);

    // The fill's width on a bar of that width: 7 at 0 points, 6 short of
    // the end at 100; points outside 0-100 count as their bound.
    static float fillWidth(float barWidth, int points);

    CCMyListView* getList() const { return list_; }
    engine::Node* getGiftArea() const { return gifts_; }

private:
    CCMyListView* list_ = nullptr;
    engine::Node* gifts_ = nullptr;
    ReplyGate gate_{this};
};
