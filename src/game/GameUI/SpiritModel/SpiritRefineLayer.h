#pragma once
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "game/GameUI/SpiritModel/RefineryType.h"
#include "game/GameUI/common/GridScrollLayer.h"
#include "game/GameUI/common/ReplyGate.h"
#include "net/CmdHandleDelegate.h"

namespace engine {
class LabelTTF;
class LayerColor;
}  // namespace engine
class CCLabelExtHTML;

// The refine tab of the spirit window: equipment (storage 1010) or heroes
// and souls (1026) ticked in a grid are melted into spirit with 3700; the
// answer's gains are added and shown in a short animation.
class SpiritRefineLayer : public engine::Layer, public GridScrollLayerDelegate, public CmdHandleDelegate {
public:
    static constexpr int kTagMark = 11000;
    static constexpr int kZAnimation = 30000;
    static constexpr float kAnimationSeconds = 5;

    static SpiritRefineLayer* create();
    ~SpiritRefineLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual bool getIsEquip() const { return isEquip_; }
    virtual void setIsEquip(bool v) { isEquip_ = v; }
    void gridScrollLoad(GridScrollLayer* grid, engine::Node* cell, int index) override;
    void gridScrollClick(GridScrollLayer* grid) override;
    void cmdHandle(ByteArray* reply) override;
    void notifyResponseState(ByteArray* reply) override;

    void loadRefineryHint(RefineryType type);
    // Requests the equipment (1010) or the heroes and souls (1026).
    void askForList(bool equipment);
    void loadGridScroll();
    void loadRight();
    // The entry's type (0: none, 1 whole, 2 piece or soul), its value and id.
    int getSpiritValueByIndex(int index, int* value, std::string* id) const;
    void RefineButtonBack(engine::Object* sender);
    // The animation's layer is gone (after its time or a touch).
    void removeAnimation(engine::Object* sender = nullptr);

    const std::vector<int>& getSelection() const { return selection_; }
    GridScrollLayer* getGrid() const { return grid_; }
    engine::LabelTTF* getSpiritLabel() const { return spirit_; }
    CCLabelExtHTML* getSummary() const { return summary_; }
    const std::string& getSummaryText() const { return summaryText_; }
    engine::LabelTTF* getHint() const { return hint_; }
    engine::LayerColor* getAnimation() const { return animation_; }
    // The summary's figures: counts of type 1 and 2 and the total value.
    struct Summary {
        int whole = 0, parts = 0, value = 0;
    };
    Summary summarise() const;

private:
    int entryCount() const;

    bool isEquip_ = true;
    std::vector<int> selection_;
    GridScrollLayer* grid_ = nullptr;
    engine::Node* right_ = nullptr;
    engine::LabelTTF* spirit_ = nullptr;
    CCLabelExtHTML* summary_ = nullptr;  // child of right_
    engine::Point summaryAt_;
    std::string summaryText_;
    engine::LabelTTF* hint_ = nullptr;
    engine::LayerColor* animation_ = nullptr;  // held while on the scene
    bool refining_ = false;
    engine::Node* loaded_ = nullptr;  // the cell being built, while the grid builds
    int loadedIndex_ = -1;
    ReplyGate gate_{this};
};
