#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Layer.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class LabelTTF;
}
class CCButton;
class CCClipLayer;
struct CastraTypeInfo;

// The companion tab: a page per companion type of the world's table, the
// chosen page's name, level, power and favour on the right, sending an
// owned companion into battle (3501) and feeding the one in battle (3502).
// Its check box keeps whether battles play the companion's intro.
class SuccubusLayer : public engine::Layer, public GridScrollLayerDelegate, public CmdHandleDelegate {
public:
    static constexpr int kReplyState = 3500;
    static constexpr int kReplyBattle = 3501;
    static constexpr int kReplyFeed = 3502;
    static constexpr int kTagCover = 700;
    static constexpr int kTagFill = 1001;
    static constexpr int kTagFeedEffect = 702;
    static constexpr int kTagUpEffect = 703;
    static constexpr int kTagBanner = 704;
    // Page states: the companion in battle, owned, not owned.
    enum State { kInBattle = 0, kOwned = 1, kNotOwned = 2 };

    static SuccubusLayer* create();
    ~SuccubusLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* msg) override;
    void notifyResponseState(ByteArray* msg) override;
    void gridScrollLoad(GridScrollLayer* grid, engine::Node* cell, int index) override;
    void gridScrollToPage(GridScrollLayer* grid, int page) override;

    void callback(engine::Object* sender);   // into battle
    void callback2(engine::Object* sender);  // feed
    void markCallBack(engine::Object* sender);

    // The state of type index i (kNotOwned past the types).
    int getCurCastratoSata(int i) const;
    void updataInfo();
    void initGridScroll();
    void playFeedEffect();
    void playUpEffect();

    // The check box state kept in the file, and writing it.
    static bool readSuccubusConfig();
    static bool saveSuccubusConfig(bool doNotShow);

    GridScrollLayer* getGrid() const { return grid_; }
    engine::Node* getPanel() const { return panel_; }
    CCButton* getBattleButton() const { return battle_; }
    CCButton* getFeedButton() const { return feed_; }
    CCButton* getCheckBox() const { return check_; }
    engine::Node* getFavourBar() const { return bar_; }
    engine::LabelTTF* getBarText() const { return barText_; }
    engine::LabelTTF* getCountLabel() const { return count_; }
    engine::LabelTTF* getNameLabel() const { return name_; }
    engine::LabelTTF* getLevelLabel() const { return level_; }
    engine::LabelTTF* getDescription() const { return description_; }
    engine::LabelTTF* getObtainText() const { return obtain_; }
    int getPage() const { return page_; }
    int getChosen() const { return chosen_; }
    // The fill's shown width and the bar's full width.
    float fillWidth() const;
    float barWidth() const;

private:
    const CastraTypeInfo* typeAt(int i) const;
    void initPanel();
    void initCheckBox();
    void floatingTip(const std::string& text);
    void setFill(float width);
    void playOnPage(const char* firstFrame, int frames, int tag);

    GridScrollLayer* grid_ = nullptr;  // a child, made anew by each state
    engine::Node* panel_ = nullptr;
    CCButton* battle_ = nullptr;
    CCButton* feed_ = nullptr;
    CCButton* check_ = nullptr;
    engine::LabelTTF* count_ = nullptr;
    engine::LabelTTF* name_ = nullptr;
    engine::LabelTTF* level_ = nullptr;
    engine::LabelTTF* powerOf_ = nullptr;
    engine::LabelTTF* description_ = nullptr;
    engine::LabelTTF* obtain_ = nullptr;
    engine::LabelTTF* feedTitle_ = nullptr;
    engine::LabelTTF* feedText1_ = nullptr;
    engine::LabelTTF* feedText2_ = nullptr;
    engine::LabelTTF* crit_ = nullptr;
    engine::Node* bar_ = nullptr;
    CCClipLayer* clip_ = nullptr;
    engine::LabelTTF* barText_ = nullptr;
    int page_ = 0;
    int chosen_ = -1;
    uint8_t levelUp_ = 0;
    ReplyGate gate_{this};
};
