#pragma once
#include <string>

#include "engine/base/Selector.h"
#include "engine/core/Layer.h"
#include "game/GameUI/common/TabModelLayer.h"

// Manual levelling of one manual, by its storage id, in a plain window of
// its own. For now only the window: its back button closes it alone, its
// close button closes the opener's window too. The target's selector is for
// leaving after a successful attempt, which this window cannot make yet.
class MethodUpLayer : public engine::Layer, public TabModelLayerDelegate {
public:
    static constexpr short kModule = 39;

    static MethodUpLayer* create(const std::string& storageId);
    ~MethodUpLayer() override;
    bool init() override;

    virtual engine::Object* getTarget() const { return target_; }
    // Held while the layer lives.
    virtual void setTarget(engine::Object* target);
    virtual engine::ObjectSelector getSelecter() const { return selecter_; }
    virtual void setSelecter(engine::ObjectSelector selecter) { selecter_ = selecter; }
    // The opener's window, closed with this one by the close button.
    void setWindowToClose(TabModelLayer* window) { windowToClose_ = window; }
    TabModelLayer* getWindowToClose() const { return windowToClose_; }
    void tabModalLayerCloseBack() override;

    void backCallBack(engine::Object* sender);

    const std::string& getStorageId() const { return storageId_; }
    TabModelLayer* getWindow() const { return window_; }

private:
    std::string storageId_;
    TabModelLayer* window_ = nullptr;         // holds this layer
    TabModelLayer* windowToClose_ = nullptr;  // not held
    engine::Object* target_ = nullptr;        // retained
    engine::ObjectSelector selecter_ = nullptr;
};
