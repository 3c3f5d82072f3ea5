#pragma once
#include <string>

#include "engine/core/Layer.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class Dictionary;
class LabelTTF;
}  // namespace engine
class CCButton;
class CCMyListView;

// The arena tab: the player's statistics and fight log on the left, the
// opponents to challenge on the right, the tries with their purchase in the
// header, the ranking reward and the ranking list.
class ArenaLayer : public engine::Layer, public CmdHandleDelegate, public CCAlertDelegate {
public:
    static constexpr int kTagTries = 1;
    static constexpr int kTagReward = 2;
    static constexpr int kTagRanking = 3;
    static constexpr int kTagOpponent = 4;
    static constexpr int kTagDetails = 5;
    static constexpr int kKeyTriesText = 6;
    static constexpr int kKeyRank = 7;
    static constexpr int kKeyStrength = 8;
    static constexpr int kKeyPopularity = 9;
    static constexpr int kKeyMessages = 10;
    static constexpr int kTagOpponents = 11;
    static constexpr int kTagRefresh = 3051;  // the pending refresh on the reward button
    static constexpr int kBattleType = 6;

    ENGINE_CREATE_FUNC(ArenaLayer)
    ~ArenaLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void cmdHandle(ByteArray* reply) override;
    void pressSure(CCAlertLayer* alert) override;
    void pressClose(CCAlertLayer* alert) override;

    void refresh();
    void btnsOfArenaLayerCallBack(engine::Object* sender);

    // The widgets the replies update (null when missing).
    engine::Node* widget(int key) const;
    CCMyListView* getOpponentList() const;
    CCMyListView* getMessageList() const;
    engine::LabelTTF* getNoHistoryLabel() const { return noHistory_; }
    CCAlertLayer* getAlert() const { return alert_; }

    // The offset that puts the own row at the top of a list view of height
    // view, when the rows are higher in total: clamped to the list's range.
    static float ownRowOffset(float view, float cell, int count, int ownIndex);

    // The opponents of ArenaData and the fight log of ArenaMessageData.
    void loadChallenge();
    void loadMessage();

private:
    void initHeader();
    void initChallenge();
    void loadHeader();
    void loadSituation();
    void showResult(ByteArray* reply);
    void keep(int key, engine::Node* node);
    void openAlert(const std::string& text, bool canBuy);

    ReplyGate gate_{this};
    engine::Dictionary* widgets_ = nullptr;  // held
    engine::LabelTTF* noHistory_ = nullptr;
    CCAlertLayer* alert_ = nullptr;  // held while open
};
