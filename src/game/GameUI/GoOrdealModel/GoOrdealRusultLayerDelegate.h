#pragma once

class GoOrdealRusultLayer;

// What the encounter card reports to the board.
class GoOrdealRusultLayerDelegate {
public:
    virtual ~GoOrdealRusultLayerDelegate() = default;
    virtual void NotifyActackCallBack(GoOrdealRusultLayer*) {}
    virtual void NotifyLookUpBattleCallBack(GoOrdealRusultLayer*) {}
    virtual void NotifyMakeCallBack(GoOrdealRusultLayer*, int /*userId*/) {}
};
