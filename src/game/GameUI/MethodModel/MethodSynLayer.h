#pragma once
#include <cstdint>

#include "engine/core/Layer.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/GameUI/common/LazyTabWindow.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "game/data/SkillSynData.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class LabelTTF;
}
class CCButton;
class CCLabelExtShadow;

// The manual window's synthesis tab: a strip of the manuals to synthesize,
// the chosen one's fragments around a centre and its synthesis (1705) once
// every fragment is held. A missing fragment is plundered in the plunder
// window; the fight, its result box and the pick-a-card reward after it are
// driven from here.
class MethodSynLayer : public engine::Layer,
                       public CmdHandleDelegate,
                       public SingleScrollLayerDelegate,
                       public ItemInfoLayerDelegate,
                       public CCAlertDelegate,
                       public TabShownDelegate {
public:
    static constexpr int kTagFragment = 10086;  // + fragment, up to 10091 and on
    static constexpr int kMaxPlaces = 6;

    static MethodSynLayer* create();
    ~MethodSynLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void tabShown(TabModelLayer* window, int tab) override;

    void singleScrollLoad(SingleScrollLayer* strip, engine::Node* button, int index) override;
    void singleScrollClick(SingleScrollLayer* strip) override;
    void cmdHandle(ByteArray* msg) override;
    void pressCancel(CCAlertLayer* alert) override;
    void pressSure(CCAlertLayer* alert) override { boxClosed(alert); }
    void pressClose(CCAlertLayer* alert) override { boxClosed(alert); }
    void loadItemCard(HeroCardLayer* card) override;
    std::string loadItemDesc(ItemInfoLayer* popup) override;
    void closeCurModelLayer() override;
    std::string loadTitle() override;
    virtual int getSelectedIndex() const { return selected_; }
    virtual int getShopIdLast() const { return shopIdLast_; }
    virtual void setShopIdLast(int v) { shopIdLast_ = v; }
    virtual int getUserIdLast() const { return userIdLast_; }
    virtual void setUserIdLast(int v) { userIdLast_ = v; }
    virtual CCAlertLayer* getAlertLayer() const { return box_; }
    virtual void setAlertLayer(CCAlertLayer* box);

    void loadSingleScroll();
    void setSelectedIndex(int i);
    void btnBackSyn(engine::Object* sender);
    void btnBackFrag(engine::Object* sender);
    void btnBackInfo(engine::Object* sender);
    void openRewardLayer(engine::Object* sender);
    void closeRewardLayer(engine::Object* sender);
    void schedulerOfCountDown(float dt);
    // A plunder fight's reply (1708): a refusal toasts; a fight fills the
    // battle, opens the result box, plays and asks 1704 after it. From the
    // plunder window the plundered ids become the last ones.
    void playPlunderFight(ByteArray* reply, bool fromPlunderWindow, int shopId, int userId);
    void setPlunderOpen(bool open) { plunderOpen_ = open; }

    // The places of a record of n fragments, in fragment order.
    static std::vector<engine::Point> placesFor(int n);
    int getCountdown() const { return countdown_; }
    bool getFightRunning() const { return fightRunning_; }
    CCButton* getSynButton() const { return synButton_; }
    engine::LabelTTF* getCountLabel() const { return countLabel_; }
    engine::LabelTTF* getCountdownLabel() const { return countdownLabel_; }
    CCLabelExtShadow* getNameLabel() const { return name_; }
    SingleScrollLayer* getStrip() const { return strip_; }
    ItemInfoLayer* getPopup() const { return popup_; }
    ReplyGate& gate() { return gate_; }

private:
    void boxClosed(CCAlertLayer* alert);
    void openInfo();
    void request1704();

    engine::Node* icon_ = nullptr;
    CCLabelExtShadow* name_ = nullptr;
    engine::LabelTTF* countLabel_ = nullptr;
    engine::LabelTTF* countdownLabel_ = nullptr;
    SingleScrollLayer* strip_ = nullptr;
    engine::Node* frame_ = nullptr;
    CCButton* synButton_ = nullptr;
    int selected_ = 0;
    int countdown_ = 0;
    ItemInfoLayer* popup_ = nullptr;  // retained while open
    bool showResult_ = false;
    int shopIdLast_ = 0;
    int userIdLast_ = 0;
    CCAlertLayer* box_ = nullptr;  // retained while kept
    SkillSynInfo shown_;
    bool fightRunning_ = false;  // a fight of this layer or its plunder window plays
    bool plunderOpen_ = false;
    ReplyGate gate_{this};
};
