#pragma once
#include "engine/base/Array.h"
#include "engine/core/Node.h"

// Page indicator of the paged grid: a row of dot buttons, or an "n/m" text.
// Anchored at its centre.
class PageLayer : public engine::Node {
public:
    static constexpr int kTagText = 6001;
    static constexpr int kTagFirstDot = 6002;

    static PageLayer* create(int total, bool dots);
    ~PageLayer() override;
    virtual bool initWithTotalNum(int total, bool dots);

    void showPageIndicator(short page);
    void setPageTextColor(const engine::ccColor3B& colour);

    int getTotalNum() const { return totalNum_; }
    bool isDotStyle() const { return style_; }
    engine::Array* getDots() const { return dots_; }

private:
    void dotClicked(engine::Object*) {}

    int totalNum_ = 0;
    bool style_ = true;
    engine::Array* dots_ = nullptr;
};
