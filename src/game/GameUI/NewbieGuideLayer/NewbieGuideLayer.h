#pragma once
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "CCKit/UnTouchLayer.h"
#include "engine/base/Geometry.h"
#include "engine/core/Layer.h"
#include "framework/CCMPlayer.h"
#include "game/protocol/GuideHandOff.h"

namespace engine {
class LayerColor;
class NineSliceSprite;
class Node;
class Scene;
class Sprite;
}  // namespace engine
class CCLabelExtHTML;

// The screen to tell when a touch-anywhere step is touched.
class NewbieGuideDelegate {
public:
    virtual void touchNewbieGuide() {}

protected:
    ~NewbieGuideDelegate() = default;
};

// The tutorial overlay: one process-wide instance that draws the current
// guide's small steps over the in-game scene (it is never added to a scene
// itself). A step darkens everything but a rectangle around the control to
// press, frames it, points at it with a bobbing hand, shows the guide figure
// with a speech bubble, and blocks every touch outside the rectangle. The
// server names the guide (1005, 1071) and learns of its start and end (1071).
class NewbieGuideLayer : public engine::Layer,
                         public UnTouchDelegate,
                         public CCMPlayerDelegate,
                         public GuideHandOff {
public:
    static constexpr int kZOverlay = 500000;
    static constexpr int kZFigure = 500100;
    static constexpr int kTagHandBob = 0x4E47;
    static constexpr uint8_t kDimOpacity = 160;
    static constexpr uint8_t kLightDimOpacity = 70;
    static constexpr float kFigureReplay = 3.0f;
    static constexpr const char* kFigureName = "28033";
    static constexpr const char* kHandPicture = "20374";
    static constexpr const char* kBubblePicture = "20375";
    static constexpr const char* kFramePicture = "20376";

    static NewbieGuideLayer* instance();
    // The instance if there is one, without making one.
    static NewbieGuideLayer* existing();
    // Takes the step off the screen and forgets the instance; the next
    // instance() starts again at guide 0.
    static void freeInstance();
    // Guides the client starts itself, with texts from the localisation table.
    static bool isForceStep(short guideId);
    // A window's one-time guide: step 1 of guideId over the whole screen, a
    // touch anywhere reported to the delegate.
    static void showTouchAnywhere(short guideId, NewbieGuideDelegate* delegate);

    ~NewbieGuideLayer() override;
    bool init() override;

    virtual NewbieGuideDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(NewbieGuideDelegate* d) { delegate_ = d; }
    virtual short getNoveiceGuideId() const { return noveiceGuideId_; }
    void setNoveiceGuideId(short id) override { noveiceGuideId_ = id; }
    virtual short getSmallStep() const { return smallStep_; }
    virtual void setSmallStep(short step) { smallStep_ = step; }
    bool getCurIsEnd() const override { return curIsEnd_; }
    virtual void setCurIsEnd(bool end) { curIsEnd_ = end; }
    virtual bool getNeedHidden() const { return needHidden_; }
    virtual void setNeedHidden(bool v) { needHidden_ = v; }
    virtual bool getNoArrow() const { return noArrow_; }
    virtual void setNoArrow(bool v) { noArrow_ = v; }
    virtual bool getHandFlipY() const { return handFlipY_; }
    virtual void setHandFlipY(bool v) { handFlipY_ = v; }
    virtual bool getTouchAnyWhere() const { return touchAnyWhere_; }
    virtual void setTouchAnyWhere(bool v) { touchAnyWhere_ = v; }
    virtual bool getFaceToLeft() const { return faceToLeft_; }
    virtual void setFaceToLeft(bool v) { faceToLeft_ = v; }
    void unTouchBegan() override;
    void notifyCCMPlayerEndAnimation(CCMPlayer* player, int animation) override;

    bool checkGuideIndex(short id, short step) const { return noveiceGuideId_ == id && smallStep_ == step; }
    bool getGuideIsEnd() const override { return noveiceGuideId_ <= 0; }

    // The next small step: on a node (its position in the window as centre,
    // its content size), on a rectangle in the window, or without a target
    // (null: the whole window opens and the next touch anywhere is reported).
    void setGuideIndex(engine::Node* node);
    void setGuideIndex(const engine::Point& centre, const engine::Size& size);
    // A screen's own guide at its first small step, over the whole window:
    // the next touch anywhere is reported to delegate.
    void startTouchAnywhere(short guideId, NewbieGuideDelegate* delegate);
    // The window's close button in the top-right corner.
    void rectRightClose();
    void loadGuideLayer(bool hasTarget);
    void removeCurGuide();
    void resetSmallStep() override;
    void removeUnTouch(bool visible);
    void setUnTouchClick(bool canClick);
    void playRoleAction(float dt);

    // What is on the screen (null when not there).
    UnTouchLayer* getMask() const { return mask_; }
    CCMPlayer* getGuideFigure() const { return guideFigure_; }
    engine::Sprite* getBubble() const { return bubble_; }
    engine::Sprite* getHand() const { return hand_; }
    CCLabelExtHTML* getBubbleText() const { return bubbleText_; }
    engine::NineSliceSprite* getTargetFrame() const { return targetFrame_; }
    // 0 above, 1 left, 2 right, 3 below.
    engine::LayerColor* getDimLayer(int i) const { return i >= 0 && i < 4 ? dim_[i] : nullptr; }
    const engine::Point& getTargetCentre() const { return targetCentre_; }
    const engine::Size& getTargetSize() const { return targetSize_; }
    int getMessageIndex() const { return messageIndex_; }

private:
    bool pairIn(std::initializer_list<std::pair<short, short>> pairs) const;
    engine::Scene* overlayScene();
    // Adds a held node to the overlay's scene.
    template <class T>
    T* keep(T* node, int z);
    void setDimLayers();
    void setRoleSpPos();
    // False when the guide has no text for this step (bubble and hand gone).
    bool setMessageFrameSpPos();
    void setArrowSpPos();
    static void dropNode(engine::Node* node);

    NewbieGuideDelegate* delegate_ = nullptr;
    short noveiceGuideId_ = 0;
    short smallStep_ = 0;
    bool curIsEnd_ = true;
    bool needHidden_ = false;
    bool noArrow_ = false;
    bool handFlipY_ = false;
    bool touchAnyWhere_ = false;
    bool faceToLeft_ = false;
    engine::Scene* scene_ = nullptr;  // held
    // The overlay's nodes, each held while it is on the scene.
    UnTouchLayer* mask_ = nullptr;
    CCMPlayer* guideFigure_ = nullptr;
    engine::Sprite* bubble_ = nullptr;
    engine::Sprite* hand_ = nullptr;
    CCLabelExtHTML* bubbleText_ = nullptr;
    engine::LayerColor* dim_[4] = {};
    engine::NineSliceSprite* targetFrame_ = nullptr;
    engine::Point targetCentre_;
    engine::Size targetSize_;
    int32_t messageIndex_ = 0;
    float bubbleScaleX_ = 1.1f;
};
