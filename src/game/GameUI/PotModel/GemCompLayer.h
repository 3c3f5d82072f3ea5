#pragma once
#include <cstdint>
#include <string>

#include "engine/core/LayerColor.h"
#include "game/data/GemPotData.h"

namespace engine {
class ControlSlider;
}
class CCButton;
class CCLabelExtHTML;
class CCModalLayer;

// The compose dialog of one gem: a slider for the number of compositions
// (1 to count / need), a maximum button and the compose button, in a modal
// layer of its own over the storage window. It keeps a copy of the gem and
// of what the catalogue says of it, taken when it opened: a reply replaces
// GemPotData's records. Without enough pieces, at the end of the line or
// with a need of 0 or less everything is disabled.
class GemCompLayer : public engine::LayerColor {
public:
    // The gem is copied; null for no gem.
    static GemCompLayer* create(const GemInfo* gem);
    using engine::LayerColor::init;
    virtual bool init(const GemInfo* gem);
    virtual const GemInfo* getGemInfo() const { return &gem_; }
    virtual void setGemInfo(const GemInfo& gem) { gem_ = gem; }

    void initNodes();
    void btnCompCallBack(engine::Object* sender);
    void closeCallBack(engine::Object* sender);
    void btnAddCallBack(engine::Object* sender);
    void ValueChanged(engine::Object* sender, unsigned controlEvent);

    bool canCompose() const { return need_ > 0 && nextShopId_ != 0 && gem_.count >= need_; }
    engine::ControlSlider* getSlider() const { return slider_; }
    CCLabelExtHTML* getHint() const { return hint_; }
    CCButton* getComposeButton() const { return compose_; }
    CCButton* getMaxButton() const { return max_; }
    CCModalLayer* getModalLayer() const { return modalLayer_; }

private:
    void showHint(int times);
    void close();

    GemInfo gem_;
    std::string name_;
    int32_t need_ = 0;
    int32_t nextShopId_ = 0;
    std::string nextName_;
    CCModalLayer* modalLayer_ = nullptr;  // holds the dialog until it goes
    CCLabelExtHTML* hint_ = nullptr;
    engine::ControlSlider* slider_ = nullptr;
    CCButton* compose_ = nullptr;
    CCButton* max_ = nullptr;
};
