#pragma once
#include <string>
#include <vector>

#include "engine/core/Layer.h"

class CCButton;

class BtChooseLayerDelegate {
public:
    virtual ~BtChooseLayerDelegate() = default;
    virtual void btChooseClick(int /*chooserTag*/, int /*index*/) {}
};

// Labelled check buttons, perRow to a row, one chosen at a time; buttons
// can be shown disabled, and with lockBelow those before the preselected
// one do not take the choice.
class BtChooseLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(BtChooseLayer)
    bool init() override;

    virtual BtChooseLayerDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(BtChooseLayerDelegate* d) { delegate_ = d; }
    virtual int getVerDisHeight() const { return verDisHeight_; }
    virtual void setVerDisHeight(int v) { verDisHeight_ = v; }

    void setCurClickIndex(int i) { currentIndex_ = initialIndex_ = i; }
    void setBtChoose(const std::vector<short>& disabled) { disabled_ = disabled; }
    void loadBtChoose(const engine::Rect& rect, const std::vector<std::string>& titles, int perRow, bool lockBelow);
    void btChooseCallBack(engine::Object* button);
    int getCurrentIndex() const { return currentIndex_; }

private:
    BtChooseLayerDelegate* delegate_ = nullptr;
    int verDisHeight_ = 3;
    std::vector<short> disabled_;
    bool lockBelow_ = false;
    CCButton* selected_ = nullptr;
    int currentIndex_ = 0;
    int initialIndex_ = 0;
};
