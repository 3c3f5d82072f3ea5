#pragma once
#include <string>
#include <vector>

#include "CCKit/CCScrollMenu.h"
#include "engine/core/Layer.h"

namespace engine {
class NineSliceSprite;
class Sprite;
}  // namespace engine
class CCButton;
class CCScrollButton;
class SingleScrollLayer;

class SingleScrollLayerDelegate {
public:
    virtual ~SingleScrollLayerDelegate() = default;
    // Fill button index (every style but 3).
    virtual void singleScrollLoad(SingleScrollLayer*, engine::Node* /*button*/, int /*index*/) {}
    virtual void singleScrollClick(SingleScrollLayer*) {}
    // A long click was cancelled.
    virtual void singleScrollEnd(SingleScrollLayer*) {}
    // The strip has been built.
    virtual void singleScrollBack(SingleScrollLayer*) {}
    virtual void singleScrollDragBegan(SingleScrollLayer*, engine::Node*, const engine::Point&) {}
    virtual void singleScrollDragMove(SingleScrollLayer*, const engine::Point&) {}
    virtual void singleScrollDragEnd(SingleScrollLayer*, const engine::Point&, bool) {}
};

// How the selected button is marked.
enum SingleChooseType {
    kSingleChooseNone = 0,
    kSingleChooseFrame = 1,   // frame "21001"
    kSingleChooseScale = 2,   // selected button scaled to 1.1
    kSingleChooseTab = 3,     // tab buttons "20391"/"20392" with titles
    kSingleChooseMarker = 5,  // the moving marker
};

// A sideways-scrolling strip of buttons inside a visible rectangle with one
// selected button, optional arrows that step the selection and an optional
// frame. Buttons carry tags 30000 + index in the menu's content layer.
class SingleScrollLayer : public engine::Layer, public CCScrollMenuDelegate {
public:
    static constexpr int kTagButtonBase = 30000;
    static constexpr int kMarkerZ = 10;

    ENGINE_CREATE_FUNC(SingleScrollLayer)
    ~SingleScrollLayer() override;
    bool init() override;

    virtual SingleScrollLayerDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(SingleScrollLayerDelegate* d) { delegate_ = d; }
    virtual bool getIsHasFrame() const { return isHasFrame_; }
    virtual void setIsHasFrame(bool v) { isHasFrame_ = v; }
    virtual float getBtDisWidth() const { return btDisWidth_; }
    virtual void setBtDisWidth(float v) { btDisWidth_ = v; }
    virtual engine::Point getRelativePoint() const { return relativePoint_; }
    virtual void setRelativePoint(const engine::Point& p) { relativePoint_ = p; }
    virtual engine::Rect getShowRect() const { return showRect_; }
    virtual void setShowRect(const engine::Rect& r) { showRect_ = r; }
    virtual int getSelectIndex() const { return selectIndex_; }
    virtual void setSelectIndex(int v) { selectIndex_ = v; }
    virtual int getLastIndex() const { return lastIndex_; }
    virtual void setLastIndex(int v) { lastIndex_ = v; }
    virtual bool getNeedArrow() const { return needArrow_; }
    virtual void setNeedArrow(bool v) { needArrow_ = v; }
    virtual bool getCanDrag() const { return canDrag_; }
    virtual void setCanDrag(bool v) { canDrag_ = v; }
    virtual bool getShowTip() const { return showTip_; }
    virtual void setShowTip(bool v) { showTip_ = v; }
    virtual engine::Sprite* getAnimateSprite() const { return animateSprite_; }
    virtual CCScrollMenu* getScrollMenu() const { return scrollMenu_; }
    // The selector of every button and of the menu.
    virtual void singleClickEvent(engine::Object* button);
    void longClickCancelled() override;
    void dragTouchBegan(engine::Node* node, const engine::Point& p) override;
    void dragTouchMove(const engine::Point& p) override;
    void dragTouchEnd(const engine::Point& p, bool inside) override;

    // Builds or rebuilds the strip; with dragDelegate the strip hears the
    // menu's drags.
    void loadSingleScroll(int count, SingleChooseType type, bool dragDelegate);
    void updateObjectByIndex(int i);
    CCButton* getLeftArrow() const { return leftArrow_; }
    CCButton* getRightArrow() const { return rightArrow_; }
    // Button i (tag 30000 + i), or null.
    engine::Node* getCurButton(int i) const;
    void setChooseType(SingleChooseType type);
    SingleChooseType getChooseType() const { return chooseType_; }
    void setChooseSprite(engine::Node* node);
    void setIsOnlyShow(bool v) { isOnlyShow_ = v; }
    void resetLastIndex() { lastIndex_ = -1; }
    void setSingleCanMove(bool v);
    void setBtNameArray(const std::vector<std::string>& names) { btNames_ = names; }
    bool getArrowMoved() const { return arrowMoved_; }
    int getButtonWidth() const { return buttonWidth_; }

    void leftArrowCallBack(engine::Object* sender);
    void rightArrowCallBack(engine::Object* sender);
    // Scrolls the selected button into the visible width.
    void chechNextVisible(bool forward);

private:
    void arrowVisible();
    // A tab of a strip without arrows too wide for the visible width
    // narrows to its share.
    void narrowTab(CCScrollButton* tab) const;
    void arrowStep(int step);

    SingleScrollLayerDelegate* delegate_ = nullptr;
    bool isHasFrame_ = true;
    float btDisWidth_ = 10;
    engine::Point relativePoint_;
    engine::Rect showRect_;
    int selectIndex_ = 0;
    int lastIndex_ = -1;
    bool needArrow_ = true;
    bool canDrag_ = false;
    bool showTip_ = false;
    bool isOnlyShow_ = false;
    bool arrowMoved_ = false;
    CCButton* leftArrow_ = nullptr;
    CCButton* rightArrow_ = nullptr;
    int buttonWidth_ = 0;
    int visibleWidth_ = 0;
    int buttonCount_ = 0;
    engine::NineSliceSprite* stripFrame_ = nullptr;
    engine::NineSliceSprite* chooseFrame_ = nullptr;
    CCScrollMenu* scrollMenu_ = nullptr;
    engine::Node* lastScaled_ = nullptr;
    SingleChooseType chooseType_ = kSingleChooseNone;
    std::vector<std::string> btNames_;
    engine::Sprite* animateSprite_ = nullptr;  // retained
};
