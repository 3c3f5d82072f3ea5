#pragma once
#include <utility>
#include <vector>

#include "engine/base/Selector.h"
#include "engine/core/Layer.h"

namespace engine {
class Scene;
}

// Owner of the one persistent in-game scene, from the first city until
// logout. Battles run inside it: changeLayer(1) or (3) hides every child and
// lets the battle player add its layer (tag 100002), changeLayer(2) removes
// it and shows the scene again, changeLayer(4) removes it and closes any open
// alert. After each call a registered resume callback runs once.
class SceneControl : public engine::Layer {
public:
    static constexpr int kTagCityView = 100001;
    static constexpr int kTagMenuBar = 4002;
    static constexpr int kTagBattleLayer = 100002;

    static SceneControl* instance();
    // The controller if it exists, without making one.
    static SceneControl* current();
    // Closes every window, frees the tutorial overlay and StaticData, then
    // the controller.
    static void freeInstance();

    bool init() override;
    ~SceneControl() override;

    engine::Scene* getCCScene() const { return scene_; }
    void hiddenLayer(bool visible);
    void changeLayer(int type);
    // A child's visibility: at once, or while a battle is on, once the
    // battle ends.
    void setVisibleOnReturn(engine::Node* child, bool visible);

    // The resume target is held while registered; when nothing else holds it
    // any more it is dropped without being called.
    virtual engine::Object* getTargetOfChangedScene() const { return resumeTarget_; }
    virtual void setTargetOfChangedScene(engine::Object* target);
    virtual engine::ObjectSelector getSelectorOfChangedScene() const { return resumeSelector_; }
    virtual void setSelectorOfChangedScene(engine::ObjectSelector selector) { resumeSelector_ = selector; }

private:
    void enterBattle(bool team);
    void leaveBattle();
    void closeBattleAndAlert();
    void runResume();
    void dropSavedVisibility();

    engine::Object* resumeTarget_ = nullptr;
    engine::ObjectSelector resumeSelector_ = nullptr;
    engine::Scene* scene_ = nullptr;
    // Each child's visibility before the battle (children held meanwhile).
    std::vector<std::pair<engine::Node*, bool>> savedVisibility_;
};
