#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "game/GameUI/PotModel/PotModelDelegate.h"
#include "game/GameUI/common/CCAlertLayer.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/HeroCardLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "game/data/GeneralListData.h"
#include "net/CmdHandleDelegate.h"

class CCButton;

// Break-through: one hero advances in stars by spending free heroes (left
// grid) and hero souls (right grid). The preview shows the star level and
// bonuses the choice reaches; a success animates the stars gained and asks
// for the list again. The candidates are copies; the chosen ones are kept
// as ids. It handles its replies while hidden.
class BreakThroughLayer : public engine::Layer,
                          public CmdHandleDelegate,
                          public GridScrollLayerDelegate,
                          public HeroCardLayerDelegate,
                          public PotModelDelegate,
                          public CCAlertDelegate {
public:
    static constexpr int kReplyList = 1814;
    static constexpr int kReplyAdvance = 1815;
    static constexpr int kTagMarkBase = 4000;
    static constexpr int kTagStarText = 3001;  // + side
    static constexpr int kTagCurrentInfo = 1001;  // + row
    static constexpr int kTagPredictedInfo = 2001;  // + row
    static constexpr int kTopQuality = 4;
    static constexpr short kGuideBreakThrough = 1220;

    ENGINE_CREATE_FUNC(BreakThroughLayer)
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void sendAction1814();
    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* msg) override;
    void clickHeroCard(engine::Node* card) override;
    void potModelCallBack(int index) override;
    void pressSure(CCAlertLayer* alert) override;
    void gridScrollLoad(GridScrollLayer* grid, engine::Node* cell, int index) override;
    void gridScrollClick(GridScrollLayer* grid) override;

    void cannelCallBack(engine::Object* sender);
    void bThroughCallBack(engine::Object* sender);

    // "|"-joined ids in the order given; "|" when there are none.
    static std::string joinIds(const std::vector<int>& ids);

    GridScrollLayer* heroGrid() const { return heroGrid_; }
    GridScrollLayer* soulGrid() const { return soulGrid_; }
    HeroCardLayer* getCard() const { return card_; }
    engine::Node* infoPart() const { return info_; }
    engine::Node* starPart() const { return stars_; }
    CCAlertLayer* getAlert() const { return alert_; }
    int getSelected() const { return selected_; }
    int getExperience() const { return exp_; }
    int predictedStars() const;
    const std::vector<int>& chosenHeroes() const { return heroes_; }
    const std::vector<int>& chosenSouls() const { return souls_; }
    const std::vector<GeneralListInfo>& candidates() const { return candidates_; }
    // Widths of the current and the preview fill.
    float currentFill() const;
    float previewFill() const;
    int starsAnimated() const { return animated_; }
    bool asking() const { return gate_.waiting(); }

private:
    static GeneralListInfo* heroAt(int index);
    void loadBreakThrough();
    void loadGeneralList();
    void rebuildGrids();
    void loadHeroCard(const GeneralListInfo& hero);
    void loadExpLevel(int side, float y);
    void loadExpSprite(bool fromChoice, float y);
    void loadAdvanceInfo();
    void cannelAndvance();
    void anvancedSend();
    void openAlert(const char* key);
    void dropAlert();
    void addvancedEffect();
    void moveStarEnd();
    void goldActionEnd();

    GridScrollLayer* heroGrid_ = nullptr;
    GridScrollLayer* soulGrid_ = nullptr;
    HeroCardLayer* card_ = nullptr;
    engine::Node* stars_ = nullptr;
    engine::Node* info_ = nullptr;
    engine::Node* bar_ = nullptr;
    engine::Node* hint_ = nullptr;
    CCAlertLayer* alert_ = nullptr;  // retained while open
    int selected_ = 0;
    int rememberId_ = 0;
    int exp_ = 0;
    std::vector<int> heroes_;
    std::vector<int> souls_;
    std::vector<GeneralListInfo> candidates_;
    engine::Point origin_;
    int before_ = 0;
    int after_ = 0;
    int animated_ = 0;
    bool animating_ = false;
    bool building_ = false;
    float fillWidth_ = 0;
    ReplyGate gate_{this};
};
