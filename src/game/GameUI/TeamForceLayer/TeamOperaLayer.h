/*
 * Declares the team room window along with the command numbers and tags its methods share. The
 * owner sets the force and stage ids, then calls init(); from then on replies, buttons, the
 * countdown and the alerts come in through the public callbacks, while the private loaders redraw
 * from the two lists.
 */
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/CCTimerLabel.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "game/data/TeamMemberData.h"
#include "net/CmdHandleDelegate.h"

class CCButton;
class CCMyListView;

// The team room: the applicants on the left, the three team slots on the
// right; ticks, taking out, hired fighters, a refresh every 5 s at most and
// the start of the team fight with the line-up.
class TeamOperaLayer : public TabModelLayer, public CmdHandleDelegate, public CCTimerLabelDelegate,
                       public CCAlertDelegate {
public:
    static constexpr int kTeamSize = 3;
    static constexpr int kRoomReply = 3521;
    static constexpr int kFightReply = 3523;
    // Bases for button values: the applicant's row or the slot's index is added, and the callbacks
    // subtract the base again.
    static constexpr int kTagTick = 7500;
    static constexpr int kTagSlotButton = 8500;
    static constexpr int kTagRefreshTimer = 44002;
    static constexpr int kTagNoMoney = 11;
    static constexpr int kRefreshSeconds = 5;

    ~TeamOperaLayer() override;
    int getCurForceId() const { return forceId_; }
    void setCurForceId(int id) { forceId_ = id; }
    int getCurBuduiID() const { return buduiId_; }
    void setCurBuduiID(int id) { buduiId_ = id; }
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* msg) override;
    void pressSure(CCAlertLayer* alert) override;
    // Unlocks the refresh button and puts its caption back.
    void timerEnd(CCTimerLabel* label) override;

    void sendAction3521();
    void checkCallBack(engine::Object* sender);
    void downCallBack(engine::Object* sender);
    void summonCallBack(engine::Object* sender);
    void refreshCallBack(engine::Object* sender);
    void startCallBack(engine::Object* sender);

    // "kind:user|kind:user|kind:user" of the team slots.
    static std::string lineUp(const std::vector<TeamMemberInfo>& slots);

    const std::deque<TeamMemberInfo>& applicants() const { return applicants_; }
    const std::vector<TeamMemberInfo>& slots() const { return slots_; }
    int filledSlots() const;
    CCButton* refreshButton() const { return refresh_; }
    CCButton* startButton() const { return start_; }
    CCMyListView* list() const { return list_; }
    // The node with the changing content of a slot, counted from 0 at the top; null if there is
    // none.
    engine::Node* slotHolder(int slot) const;
    CCButton* tickBox(int applicant) const;
    CCAlertLayer* lastAlert() const { return alert_; }

private:
    void loadTeamOpera();
    void loadLeftLayer();
    void loadRightLayer();
    void changeRightCell();
    void loadRefreshTime();
    void fillCell(engine::Node* cell, int index);
    void untick(int userId);

    int forceId_ = 0;
    int buduiId_ = 0;
    // Row i of the list is entry i; byte1 is 1 while it is ticked.
    std::deque<TeamMemberInfo> applicants_;
    // Empty until the first load, then kTeamSize entries; byte1 is 1 in a filled slot, and the
    // other fields of an unfilled one may be stale.
    std::vector<TeamMemberInfo> slots_;
    CCMyListView* list_ = nullptr;
    CCButton* refresh_ = nullptr;
    CCButton* start_ = nullptr;
    engine::Node* right_ = nullptr;
    // Retained; the latest alert only, null before the first.
    CCAlertLayer* alert_ = nullptr;
    int summonSlot_ = -1;
    ReplyGate gate_{this};
};
