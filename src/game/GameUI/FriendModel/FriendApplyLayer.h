/*
 * Declares a list tab whose rows offer two answers, with the tags by which a row's children are
 * found again.
 */
#pragma once
#include "game/GameUI/FriendModel/FriendPubliclayer.h"

// The applications tab: each application received with agree and refuse.
class FriendApplyLayer : public FriendPubliclayer {
public:
    // Also the base of the button's tag value: 2001 is row 0, 2004 is row 3.
    static constexpr int kTagRefuse = 2001;
    static constexpr int kTagAgree = 3001;
    static constexpr int kTagName = 4001;
    static constexpr int kTagLevel = 5001;

    ENGINE_CREATE_FUNC(FriendApplyLayer)
    bool init() override;

    CCListViewCell* tableCellAtIndex(CCListView* view, unsigned i) override;
    void onReply(ByteArray* reply) override;
    void initFriendInfo() override;
    void loadOtherPrivate() override {}
    void deal2003Action() override;

    void agreeCallBack(engine::Object* sender);
    void refuseCallBack(engine::Object* sender);
};
