#pragma once
#include "engine/core/Layer.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class Sprite;
}
class CCButton;
struct GotScienceInfo;

// The technology tab: the player's technologies in a paged 3 x 3 grid on
// the left, the chosen one's picture, name, level and next level on the
// right, and its upgrade (1016) with a short animation. The points beside
// "9110" are the city's count when the tab was made, lowered by upgrades.
class ScienceLayer : public engine::Layer, public CmdHandleDelegate, public GridScrollLayerDelegate {
public:
    static constexpr int kReplyList = 1015;
    static constexpr int kReplyUpgrade = 1016;
    static constexpr int kTagPoints = 1;
    static constexpr int kTagSlot = 2;
    static constexpr int kTagName = 3;
    static constexpr int kTagLevel = 4;
    static constexpr int kTagDetails = 5;
    static constexpr int kUpgradeFrames = 13;

    static ScienceLayer* create();
    ~ScienceLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cmdHandle(ByteArray* msg) override;
    void notifyResponseState(ByteArray* msg) override;
    void gridScrollLoad(GridScrollLayer* grid, engine::Node* cell, int index) override;
    void gridScrollClick(GridScrollLayer* grid) override;

    void btnCallBack(engine::Object* sender);
    // Plays the upgrade pictures at the point (scaled to size unless it is
    // zero); nothing while a run is under way.
    void RunUpgradeLevel(const engine::Point& at, const engine::Size& size);
    void actionCallBack();

    void loadLeft();
    void loadRight(int index);

    GridScrollLayer* getGrid() const { return grid_; }
    engine::Node* getPanel() const { return panel_; }
    engine::Sprite* getUpgradeSprite() const { return upgrade_; }
    CCButton* getUpgradeButton() const { return button_; }
    int getSelected() const { return selected_; }
    int getPoints() const { return points_; }

private:
    void initLeft();
    void initGridLayer();
    void initRight();
    void setText(int tag, const std::string& text);
    const GotScienceInfo* entry(int index) const;
    int listCount() const;

    GridScrollLayer* grid_ = nullptr;  // a child
    engine::Node* panel_ = nullptr;    // a child
    engine::Sprite* upgrade_ = nullptr;  // held once made
    CCButton* button_ = nullptr;         // in the panel
    int selected_ = 0;
    int points_ = 0;
    int sentCost_ = 0;  // of the upgrade asked for
    bool built_ = false;
    ReplyGate gate_{this};
};
