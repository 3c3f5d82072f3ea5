#pragma once
#include <vector>

#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class LabelTTF;
}
class CCButton;
class CCLabelExtShadow;

// The levy window (module 95): three collection points, each collected a
// few times a day for free and then for ZEV coins (request 1506 with the
// point's module, 96 to 98), and a big collect of all (module 95) at a
// price. The gained items rise from the middle of the screen and the state
// is asked for again (1505, also on every entry).
class CollectLayer : public TabModelLayer, public CmdHandleDelegate, public NewbieGuideDelegate {
public:
    static constexpr int kPoints = 3;
    static constexpr int kTagPointBase = 1206;  // + 1..3: the points' touch areas
    static constexpr int kTagPictureBase = 1300;
    static constexpr int kTagBonus = 1401;
    static constexpr int kTagPremium = 1402;
    static constexpr int kTagBigCollect = 1403;
    static constexpr int kTagCost = 1404;
    static constexpr int kZItems = 100;
    static constexpr short kModule = 95;
    static constexpr short kGuide = 1110;

    ~CollectLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* msg) override;
    // An error reply or a failed transfer: the collection request is over.
    void notifyResponseState(ByteArray* msg) override;
    void touchNewbieGuide() override;

    void loadCollectLayer();
    static bool checkIsHidden(short moduleId);
    void clickHeadCard(engine::Object* sender);
    void collectButtonBack(engine::Object* sender);
    void sendAction1505();
    void sendAction1506(short moduleId);
    void showMoveItem();

    // The text label of point k (1 to 3), null for a point that cannot be collected.
    engine::LabelTTF* getPointLabel(int k) const;
    engine::LabelTTF* getBonusLabel() const { return bonus_; }
    CCLabelExtShadow* getPremiumLabel() const { return premium_; }
    CCButton* getBigCollect() const { return bigCollect_; }
    engine::LabelTTF* getCostLabel() const { return cost_; }
    bool isBuilt() const { return built_; }

private:
    void build();

    bool built_ = false;
    engine::LabelTTF* labels_[kPoints] = {};  // held; null for a hidden point
    engine::LabelTTF* bonus_ = nullptr;
    CCLabelExtShadow* premium_ = nullptr;
    CCButton* bigCollect_ = nullptr;
    engine::LabelTTF* cost_ = nullptr;
    bool collecting_ = false;
    ReplyGate gate_{this};
};
