#pragma once
#include <string>
#include <vector>

#include "CCKit/CCButton.h"
#include "game/GameUI/FriendModel/FriendPubliclayer.h"
#include "game/GameUI/common/SingleScrollLayer.h"
#include "game/GameUI/common/TabModelLayer.h"

class CCModalLayer;
struct RmsActiveWeekModelInfo;

// The weekly friend activity tab: the ranking among the player's friends on
// the left; on the right the player's value and rank, the reward for that
// rank, the reward for passing the friend one place higher and a strip of
// every reward tier. A reward icon shows its item while the finger is down;
// a tier of the strip shows its popup until the next touch on the strip.
class FriendActiveLayer : public FriendPubliclayer,
                          public TabModelLayerDelegate,
                          public SingleScrollLayerDelegate,
                          public CCButtonDelegate {
public:
    static constexpr int kTagRankDigits = 7001;
    static constexpr int kTagCurrentReward = 8001;
    static constexpr int kTagNextReward = 8002;
    static constexpr float kRewardOffset = 75;

    ENGINE_CREATE_FUNC(FriendActiveLayer)
    ~FriendActiveLayer() override;
    bool init() override;
    void onExit() override;

    CCListViewCell* tableCellAtIndex(CCListView* view, unsigned i) override;
    void onReply(ByteArray* reply) override;
    void initFriendInfo() override;
    void loadOtherPrivate() override;
    void singleScrollLoad(SingleScrollLayer* strip, engine::Node* cell, int index) override;
    void singleScrollClick(SingleScrollLayer* strip) override;
    void singleScrollEnd(SingleScrollLayer* strip) override;
    void CCButtonTouchBegan(CCButton* button) override;
    void CCButtonTouchMoved(CCButton*) override {}
    void CCButtonTouchEnded(CCButton* button) override;

    int getActivityValue() const { return activity_; }
    int getRank() const { return rank_; }
    int getParticipants() const { return participants_; }
    const std::string& getHigherName() const { return higherName_; }
    engine::Node* getPanel() const { return panel_; }
    SingleScrollLayer* getRewardStrip() const { return strip_; }
    CCModalLayer* getPopup() const { return popup_; }
    // The reward icons' touch areas in the status box, or null.
    CCButton* getRewardButton(int tag) const;

private:
    // Rank, value, participants and the higher friend from every row.
    void gatherRanking();
    void dropCells();
    void closePopup();
    // The popup of the item: the tier popup (takes no touches) or the item popup.
    void openPopup(int itemId, bool tier);
    void addReward(engine::Node* box, const RmsActiveWeekModelInfo& tier, int tag, const char* captionKey,
                   const engine::ccColor3B& captionColour);

    std::vector<CCListViewCell*> cells_;  // by row, retained
    SingleScrollLayer* strip_ = nullptr;
    engine::Rect stripRect_;
    engine::Node* panel_ = nullptr;
    engine::Node* statusBox_ = nullptr;
    engine::Node* valueLabel_ = nullptr;
    engine::Node* rankLabel_ = nullptr;
    CCModalLayer* popup_ = nullptr;  // retained while open
    int activity_ = 0;
    int rank_ = 0;
    std::string higherName_;
    int participants_ = 0;
};
