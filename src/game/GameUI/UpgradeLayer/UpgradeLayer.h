#pragma once
#include <string>
#include <vector>

#include "engine/core/Layer.h"

class CCModalLayer;
struct RmsMartialInfo;

// The level-up notice: the previous level against the new one, row by row,
// from the role-level table, the new VIP level when it rose too; OK closes
// it and lets the city show the module unlocks of the level.
class UpgradeLayer : public engine::Layer {
public:
    static constexpr float kWidth = 260;
    static constexpr float kHeight = 200;
    static constexpr int kTouchPriority = -129;
    static constexpr int kFightHeroUnlockModule = 14;

    // Null (and nothing shown) when the level has no record.
    static UpgradeLayer* create(int level, bool showVip);
    static bool IsInstanceShow;

    UpgradeLayer();
    ~UpgradeLayer() override;
    bool init() override;
    void load(const RmsMartialInfo& current, const RmsMartialInfo* previous, bool showVip);

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch*, engine::Event*) override { return true; }
    void btnCallBack(engine::Object* sender);

    CCModalLayer* getModal() const { return modal_; }
    bool getMoreFightHeroes() const { return moreFightHeroes_; }
    // The captions of the left column, top to bottom (localised).
    const std::vector<std::string>& captions() const { return captions_; }

private:
    // Grows the panel upwards when its rows come down to the OK button.
    void fitRows();

    CCModalLayer* modal_ = nullptr;  // owned by the scene
    engine::Node* background_ = nullptr;
    engine::Node* ok_ = nullptr;
    bool moreFightHeroes_ = false;
    std::vector<std::string> captions_;
};
