#pragma once
#include <string>

#include "engine/base/Selector.h"
#include "engine/core/Node.h"

namespace engine {
class LabelTTF;
class Touch;
}  // namespace engine

// Item of a scroll menu: a normal, a selected and a disabled face (states 1,
// 8 and 4) and an optional title. The menu handles its touches.
// Like a push button, its box is centred on its origin: faces, title and
// anything added at (0, 0) sit at its centre. The anchor point is measured
// on that box, so anchor (0.5, 0.5) is the origin and (0, 0) the lower-left
// corner, as for any node.
class CCScrollButton : public engine::Node {
public:
    static constexpr int kTagImage = 1000002;
    static constexpr int kTagTitle = 1000003;

    static CCScrollButton* buttonWithFiles(engine::Object* target, engine::ObjectSelector selector,
                                           const char* normal, const char* selected, const char* disabled);
    ~CCScrollButton() override;
    virtual bool initWithFile(engine::Object* target, engine::ObjectSelector selector, const char* normal,
                              const char* selected, const char* disabled);

    virtual void setTitleColor(const engine::ccColor3B& colour);
    virtual engine::ccColor3B titleColor() const { return titleColour_; }
    virtual engine::Object* getTarget() const { return target_; }
    virtual void setTarget(engine::Object* t) { target_ = t; }
    virtual engine::ObjectSelector getSelector() const { return selector_; }
    virtual void setSelector(engine::ObjectSelector s) { selector_ = s; }
    virtual bool getIsCanClick() const { return isCanClick_; }
    virtual void setIsCanClick(bool v) { isCanClick_ = v; }

    void setAnchorPoint(const engine::Point& p) override;
    void setContentSize(const engine::Size& s) override;

    void setState(unsigned state);
    unsigned getState() const { return state_; }
    engine::Node* imageForState(unsigned state) const;
    void setImageForState(engine::Node* node, unsigned state);
    void setDisable(bool disabled);
    void setTitle(const char* text, float fontSize);
    const std::string& getTitle() const { return title_; }
    void setTitleScale(float scale);
    engine::Rect rect() const;
    bool containsTouchLocation(engine::Touch* touch) const;

private:
    engine::Node*& slot(unsigned state);
    void centreBox();

    bool touched_ = false;
    engine::Point point_;
    bool disabled_ = false;
    unsigned state_ = 1;
    engine::Node* disabledImage_ = nullptr;
    engine::Node* normalImage_ = nullptr;
    engine::Node* selectedImage_ = nullptr;
    engine::LabelTTF* titleLabel_ = nullptr;
    std::string title_;
    engine::ccColor3B titleColour_{255, 255, 255};
    engine::Object* target_ = nullptr;
    engine::ObjectSelector selector_ = nullptr;
    bool isCanClick_ = true;
};
