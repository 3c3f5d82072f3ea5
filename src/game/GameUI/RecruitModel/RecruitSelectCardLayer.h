#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/ItemInfoLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/GameUI/common/TabModelLayer.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class LabelTTF;
}
class CCButton;
class CCModalLayer;
struct RecruitInfo;
struct RecruitStateInfo;

// A hero of a draw (1403), as the reveal shows it.
struct DrawnHero {
    int32_t generalId = 0;
    uint8_t owned = 0;  // 1: a repeat, items given instead
    int32_t itemId = 0;
    std::string text;
    int32_t itemCount = 0;
    int32_t grade = 0;
};

// The draw window of one recruit house: the counters, a marquee of the
// heroes of the house's quality, and its two price offers. A draw (1403)
// is revealed card by card over the whole window; taps move it on, and a
// close button ends it once every card was shown.
class RecruitSelectCardLayer : public TabModelLayer, public CmdHandleDelegate, public CCAlertDelegate,
                               public ItemInfoLayerDelegate {
public:
    static constexpr int kTagPanel = 1001;  // on the reveal layer
    static constexpr int kTagPanelPicture = 1002;
    static constexpr int kTagTap = 1003;
    static constexpr int kTagPortrait = 1004;
    static constexpr int kTagClose = 1005;
    static constexpr int kTagRepeat = 1006;  // on the card layer
    static constexpr int kTagSendMark = 1007;
    static constexpr int kTagGrade = 1008;  // in the panel
    static constexpr int kTagBadge = 1009;
    static constexpr int kTagOfferBase = 2000;  // the offer panels, + 0 and 1
    static constexpr int kMarqueeCards = 8;
    static constexpr short kGuideDraw = 150;
    static constexpr short kGuideFirstFight = 1040;

    explicit RecruitSelectCardLayer(int16_t houseId);
    ~RecruitSelectCardLayer() override;
    bool init() override;
    void onExit() override;

    virtual void cmdHandle(ByteArray* msg) override;
    virtual void pressSure(CCAlertLayer* alert) override;

    void buttomBack(engine::Object* sender);
    void setNum();
    static void getChildNode(engine::Node* node, bool show);

    // The reveal.
    void openCardTip();
    void openStepOne();
    void openStepTwo();
    void openStepTwo1(engine::Node* badge);
    void openStepTwo2(engine::Node* grade);
    void openStepThree();
    void loadRecruitEnd();
    void clickHeroCard(engine::Object* sender);
    void contDisappear();
    void closeRecruitOpen(engine::Object* sender);

    int16_t getHouseId() const { return houseId_; }
    int16_t getActionType() const { return actionType_; }
    const RecruitInfo* house() const;
    const RecruitStateInfo* houseState() const;
    const std::vector<DrawnHero>& getDrawn() const { return drawn_; }
    CCModalLayer* getRevealLayer() const { return reveal_; }
    engine::Node* getCardLayer() const { return card_; }
    int getCardOnShow() const { return cardOnShow_; }
    bool getFirstCard() const { return firstCard_; }
    CCButton* getFirstOffer() const { return firstOffer_; }
    engine::Node* getMarquee() const { return marquee_; }
    ReplyGate& gate() { return gate_; }

private:
    void initMarquee();
    void initOffers();
    // Drops the records of heroes the catalogue does not know.
    void skipUnknown();
    void addInfoPanel(const DrawnHero& drawn, bool* withGrade);

    int16_t houseId_;
    int16_t actionType_ = 1;
    engine::LabelTTF* counters_[2] = {};
    CCButton* firstOffer_ = nullptr;
    engine::Node* marquee_ = nullptr;
    std::vector<DrawnHero> drawn_;
    CCModalLayer* reveal_ = nullptr;  // retained while shown
    engine::Node* card_ = nullptr;    // on the reveal layer
    int cardOnShow_ = 0;
    bool firstCard_ = true;
    ReplyGate gate_{this};
};
