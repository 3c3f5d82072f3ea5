/*
 * Turns a target rectangle into one tutorial step on the in-game scene. The setGuideIndex
 * overloads, rectRightClose and the touch-anywhere starters fix the rectangle, then loadGuideLayer
 * raises the step counter and places the mask, dim strips, figure, bubble and hand from it. Pairs
 * of guide id and step select the special cases, so the id must be set and the step reset before a
 * guide's first load. Nodes are made when first needed, reused from step to step and held until
 * removeCurGuide drops them. A touch reported by the mask comes back through unTouchBegan, which
 * takes the step down and tells the delegate or the server.
 */
#include "game/GameUI/NewbieGuideLayer/NewbieGuideLayer.h"

#include <algorithm>
#include <cmath>

#include "CCKit/CCLabelExtHTML.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "engine/support/FileUtils.h"
#include "framework/CCLocalizedString.h"
#include "framework/GameResManager.h"
#include "framework/StringUtils.h"
#include "game/GameUI/SceneControl/SceneControl.h"
#include "game/GameUI/common/GameUIHelpers.h"
#include "game/data/RmsNovGuideData.h"
#include "game/protocol/GameAction.h"

using namespace engine;

namespace {

NewbieGuideLayer* gInstance = nullptr;

// Also sent by unTouchBegan when guides 110 and 200 end, not just at a guide's start.
constexpr int16_t kGuideStarted = 1;  // NoviceType of request 1071
constexpr float kBob = 15;
constexpr float kBobTime = 0.5f;

Size winSize() {
    return Director::instance()->getWinSize();
}

// A layer size that never runs negative: a target past an edge leaves the
// layer on that side empty instead of drawing it over the opening.
float notNegative(float v) {
    return std::max(0.0f, v);
}

}  // namespace

NewbieGuideLayer* NewbieGuideLayer::instance() {
    if (!gInstance) {
        // The reference from new belongs to gInstance and is given back in freeInstance.
        gInstance = new NewbieGuideLayer();
        gInstance->init();
    }
    return gInstance;
}

NewbieGuideLayer* NewbieGuideLayer::existing() {
    return gInstance;
}

void NewbieGuideLayer::freeInstance() {
    NewbieGuideLayer* guide = gInstance;
    if (!guide) return;
    // Cleared before the teardown, so existing() no longer hands out an instance that is being
    // taken apart.
    gInstance = nullptr;
    // Called here as well as in the destructor: if something else still holds the instance,
    // release() does not destroy it, but the nodes must leave the screen now.
    guide->removeCurGuide();
    guide->release();
}

void NewbieGuideLayer::showTouchAnywhere(short guideId, NewbieGuideDelegate* delegate) {
    NewbieGuideLayer* guide = instance();
    guide->setNoveiceGuideId(guideId);
    guide->resetSmallStep();
    // Starting from 1 keeps loadGuideLayer from treating this as a new guide, so no 1071 request
    // goes out. The load raises the step to 2, while the message index goes from 0 to 1 and picks
    // the guide's first text.
    guide->setSmallStep(1);
    guide->setDelegate(delegate);
    guide->setTouchAnyWhere(true);
    guide->setGuideIndex(nullptr);
}

bool NewbieGuideLayer::isForceStep(short guideId) {
    switch (guideId) {
        case 1020:
        case 1030:
        case 1040:
        case 1050:
        case 1060:
        case 1070:
        case 1080:
            return true;
        default:
            return false;
    }
}

NewbieGuideLayer::~NewbieGuideLayer() {
    removeCurGuide();
    safeRelease(scene_);
}

bool NewbieGuideLayer::init() {
    return Layer::init();
}

// Compares against the current id and step. loadGuideLayer raises the step before its first use,
// so the pairs count a guide's steps from 1.
bool NewbieGuideLayer::pairIn(std::initializer_list<std::pair<short, short>> pairs) const {
    for (const auto& [id, step] : pairs)
        if (checkGuideIndex(id, step)) return true;
    return false;
}

// Takes the scene on first use and keeps it for the life of the instance, so later steps land on
// the same scene. A null result is not kept, and the next call asks again.
Scene* NewbieGuideLayer::overlayScene() {
    if (!scene_) {
        scene_ = SceneControl::instance()->getCCScene();
        if (scene_) scene_->retain();
    }
    return scene_;
}

template <class T>
T* NewbieGuideLayer::keep(T* node, int z) {
    if (!node) return nullptr;
    // This reference is separate from the scene's, so the member pointer stays valid even if the
    // scene drops its children. dropNode gives it back.
    node->retain();
    if (Scene* scene = overlayScene()) scene->addChild(node, z);
    return node;
}

// Undoes keep: the parent's reference goes first, then our own. The caller must already have
// cleared its member, since the node may be gone afterwards.
void NewbieGuideLayer::dropNode(Node* node) {
    if (!node) return;
    node->removeFromParentAndCleanup(true);
    node->release();
}

void NewbieGuideLayer::setGuideIndex(Node* node) {
    if (node) {
        // The overlay lies over the whole window: the opening goes where the
        // node shows, whatever its parents.
        const Node* parent = node->getParent();
        targetCentre_ = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
        targetSize_ = node->getContentSize();
    } else {
        targetCentre_ = Point();
        targetSize_ = Size();
    }
    loadGuideLayer(node != nullptr);
}

void NewbieGuideLayer::setGuideIndex(const Point& centre, const Size& size) {
    targetCentre_ = centre;
    targetSize_ = size;
    loadGuideLayer(true);
}

void NewbieGuideLayer::startTouchAnywhere(short guideId, NewbieGuideDelegate* delegate) {
    setNoveiceGuideId(guideId);
    resetSmallStep();
    setSmallStep(1);
    setDelegate(delegate);
    setTouchAnyWhere(true);
    setGuideIndex(static_cast<Node*>(nullptr));
}

void NewbieGuideLayer::rectRightClose() {
    const Size win = winSize();
    // With a 480 x 320 window the centre is (461, 302), and the 38 x 36 rectangle spans x 442 to
    // 480 and y 284 to 320, flush with both edges.
    targetCentre_ = Point(win.width - 19, win.height - 18);
    targetSize_ = Size(38, 36);
    loadGuideLayer(true);
}

void NewbieGuideLayer::loadGuideLayer(bool hasTarget) {
    // Keeps this object alive to the end of the method should a call below release the instance.
    RetainGuard<NewbieGuideLayer> hold(this);
    if (smallStep_ == 0) {
        curIsEnd_ = false;
        // Forced guides begin without telling the server.
        if (!isForceStep(noveiceGuideId_)) GameAction::Instance()->Action1071(kGuideStarted, noveiceGuideId_);
    }
    ++smallStep_;

    // These steps show no new figure or text and do not use up a message. In guide 140, step 1
    // takes the first text, step 2 takes none and step 3 takes the second.
    const bool withFigure = !pairIn({{110, 4}, {140, 2}, {140, 4}, {140, 5}, {140, 6}, {150, 3}, {150, 4},
                                     {160, 2}, {160, 3}, {180, 2}, {190, 2}, {190, 3}, {210, 2}, {210, 4},
                                     {220, 5}, {1020, 2}, {1020, 3}, {1030, 2}, {1040, 2}, {1040, 3}, {1050, 2}});
    if (withFigure) ++messageIndex_;
    // The hand of the last step stops bobbing; it shows again where this
    // step places it.
    if (hand_) {
        hand_->stopActionByTag(kTagHandBob);
        hand_->setVisible(false);
    }

    if (!mask_) mask_ = keep(UnTouchLayer::create(), kZOverlay);
    if (mask_) {
        const Size win = winSize();
        // Here the mask's rectangle is the whole window and the delegate is set, so a touch
        // anywhere reaches unTouchBegan. The two listed pairs may still draw an opening around
        // their target, but a touch ends them instead of going to the control.
        if (!hasTarget || pairIn({{140, 3}, {1020, 1}})) {
            mask_->addColorLayer(Point(win.width / 2, win.height / 2), win);
            mask_->setDelegate(this);
        } else {
            mask_->addColorLayer(targetCentre_, targetSize_);
            // Touches inside the opening go through to the control.
            mask_->setDelegate(nullptr);
        }
        mask_->setVisible(true);
    }

    // Step (150, 4) leaves the strips and the frame as the step before placed them.
    if (!checkGuideIndex(150, 4)) setDimLayers();
    bool drawHand = hasTarget && !checkGuideIndex(140, 3);
    if (withFigure) {
        // The figure comes first because the bubble is placed from its position, size and facing.
        setRoleSpPos();
        if (!setMessageFrameSpPos()) drawHand = false;
    }
    if (drawHand) setArrowSpPos();
    if (needHidden_) removeUnTouch(false);
    // setDimLayers shows the frame each time, so a step without a target has to hide it again
    // here.
    if (targetFrame_) targetFrame_->setVisible(hasTarget);
}

// Four strips surround the opening without overlapping. In a 480 x 320 window with a 40 x 20
// target at (100, 100), the upper strip is 480 x 210 from y 110, the left one 80 x 110, the right
// one 360 x 110 from x 120, and the lower one 40 x 90 from x 80. Without a target, centre and size
// are zero and the upper strip alone covers the window.
void NewbieGuideLayer::setDimLayers() {
    const Size win = winSize();
    const float x = targetCentre_.x, y = targetCentre_.y;
    const float w = targetSize_.width, h = targetSize_.height;
    const float left = std::trunc(x - w / 2);
    const float right = std::trunc(win.width - left - w);
    const Size sizes[4] = {
        Size(win.width, notNegative(win.height - y - h / 2)),
        Size(notNegative(left), notNegative(y + h / 2)),
        Size(notNegative(right), notNegative(y + h / 2)),
        Size(notNegative(w), notNegative(y - h / 2)),
    };
    const Point corners[4] = {Point(0, y + h / 2), Point(0, 0), Point(win.width - notNegative(right), 0),
                              Point(left, 0)};
    const uint8_t opacity = checkGuideIndex(180, 2) ? kLightDimOpacity : kDimOpacity;
    for (int i = 0; i < 4; ++i) {
        if (!dim_[i]) dim_[i] = keep(LayerColor::create({1, 1, 1, opacity}), kZOverlay);
        if (!dim_[i]) continue;
        // Set on each step, as a strip made earlier may carry the other opacity.
        dim_[i]->setOpacity(opacity);
        dim_[i]->setContentSize(sizes[i]);
        dim_[i]->setPosition(corners[i]);
        dim_[i]->setVisible(true);
    }
    if (!targetFrame_)
        targetFrame_ = keep(NineSliceSprite::create(FIT_STR(kFramePicture, "png"), Size(w + 40, h + 40)), kZOverlay);
    if (targetFrame_) {
        targetFrame_->setContentSize(Size(w + 40, h + 40));
        targetFrame_->setPosition(x, y);
        targetFrame_->setVisible(true);
    }
}

void NewbieGuideLayer::setArrowSpPos() {
    if (noArrow_) return;
    if (!hand_) hand_ = keep(getCCSprite(FIT_STR(kHandPicture, "png").c_str(), nullptr), kZOverlay);
    if (!hand_) return;
    // Without this a second call would leave two bobbing actions running on the same hand.
    hand_->stopActionByTag(kTagHandBob);
    // Anchored at its bottom middle, the hand stands on the target's upper edge. In the flipped
    // case its own height is subtracted too, so its top meets the target's lower edge.
    hand_->setAnchorPoint(Point(0.5f, 0));
    hand_->setVisible(true);
    const float x = targetCentre_.x - 10;
    float bob = kBob;
    if (handFlipY_ || pairIn({{150, 4}, {160, 3}, {180, 1}, {180, 2}, {190, 3}, {220, 6}, {1060, 1}, {1070, 1},
                              {1080, 1}})) {
        bob = hand_->isFlipY() ? kBob : -kBob;
        hand_->setFlipY(true);
        hand_->setPosition(x, targetCentre_.y - targetSize_.height / 2 - hand_->getContentSize().height);
    } else {
        hand_->setFlipY(false);
        hand_->setPosition(x, targetCentre_.y + targetSize_.height / 2);
    }
    Action* bobbing = RepeatForever::create(
        Sequence::create(MoveBy::create(kBobTime, Point(0, bob)), MoveBy::create(kBobTime, Point(0, -bob))));
    bobbing->setTag(kTagHandBob);
    hand_->runAction(bobbing);
}

void NewbieGuideLayer::setRoleSpPos() {
    if (!guideFigure_) {
        const std::string path = FileUtils::shared().fullPathForFilename(strFormat("%s@2x.anu", kFigureName));
        GameResManager* res = GameResManager::Instance();
        // Reuses animation data already loaded and loads it only when the lookup finds none.
        CCBinData* data = res->getCCBinData(path);
        if (!data) data = res->addCCBinData(path.c_str());
        CCMPlayer* figure = data ? CCMPlayer::CCMPlayerWithConfigure(data, {FIT_STR(kFigureName, "png")}, this, true)
                                 : nullptr;
        // The step goes on without a figure, and the bubble then falls back to the origin and its
        // full row width.
        if (!figure) return;
        figure->startAnimation();
        figure->setAnimation(0);
        figure->setUpdateElapsed(0.1f);
        figure->setLoopOffset(-1);
        guideFigure_ = keep(figure, kZFigure);
    }
    const Size win = winSize();
    // A figure 90 wide gets x0 = 100; in a 480 wide window the right-hand place is then x = 380.
    const float x0 = guideFigure_->getContentSize().width / 2 + 55;
    const bool mirrored = faceToLeft_ || pairIn({{110, 2}, {120, 3}, {140, 2}, {210, 3}, {1070, 1}});
    Point at(x0, 94);
    // These pairs win over faceToLeft_ for the position: the figure stays on the left, lower down,
    // though it may still be mirrored.
    if (pairIn({{110, 3}, {110, 5}, {120, 4}, {130, 2}, {140, 3}, {140, 4}, {150, 1}, {170, 2}, {210, 4}})) {
        at = Point(x0, 14);
    } else if (faceToLeft_ || pairIn({{110, 2}, {120, 3}, {210, 3}, {1070, 1}})) {
        at.x = win.width - x0;
    } else if (checkGuideIndex(140, 2)) {
        at.x = win.width - x0 + 40;
    }
    guideFigure_->setPosition(at);
    guideFigure_->setFaceTo(mirrored ? 1 : 0);
    guideFigure_->setVisible(true);
    // Rescheduling restarts the 3 s; the scheduler runs it at most once a frame.
    Director::instance()->getScheduler()->scheduleSelector(sel(&NewbieGuideLayer::playRoleAction), this,
                                                           kFigureReplay, false);
}

bool NewbieGuideLayer::setMessageFrameSpPos() {
    std::string text;
    bool found = false;
    if (isForceStep(noveiceGuideId_)) {
        // Guide 1040 has a text per step, such as NO_FORCE_GUIDE_1040_1. The other forced guides
        // use one key for all their steps.
        const std::string key = noveiceGuideId_ == 1040 ? strFormat("NO_FORCE_GUIDE_%d_%d", noveiceGuideId_, smallStep_)
                                                        : strFormat("NO_FORCE_GUIDE_%d", noveiceGuideId_);
        text = CCLocalizedString(key.c_str());
        found = true;
    } else if (const RmsNovGuideInfo* guide =
                   RmsNovGuideData::instance()->getRmsRmsNovGuideInfoById(noveiceGuideId_)) {
        // messageIndex_ was already raised for this step, so the first text is index 0. A guide
        // with fewer texts than figure steps falls through to the not-found case.
        const int n = messageIndex_ - 1;
        if (n >= 0 && n < static_cast<int>(guide->texts.size())) {
            text = guide->texts[static_cast<size_t>(n)].text;
            found = true;
        }
    }
    if (!found) {
        // The text goes before the bubble that is its parent. The hand goes too, and the false
        // result keeps loadGuideLayer from drawing a new one; the figure stays.
        Node* gone[] = {bubbleText_, bubble_, hand_};
        bubbleText_ = nullptr;
        bubble_ = nullptr;
        hand_ = nullptr;
        for (Node* node : gone) dropNode(node);
        return false;
    }

    if (!bubble_) {
        bubble_ = keep(getCCSprite(FIT_STR(kBubblePicture, "png").c_str(), nullptr), kZOverlay);
        if (bubble_) bubble_->setScaleX(bubbleScaleX_);
    }
    // Still true: a missing bubble picture does not cost the step its hand.
    if (!bubble_) return true;
    const Size bs = bubble_->getContentSize();
    float tx = 0, bx = 0, by = 0;
    float wrap = bs.width;  // the text's row width
    if (guideFigure_) {
        const Size fs = guideFigure_->getContentSize();
        const Point fp = guideFigure_->getPosition();
        tx = std::trunc(fs.width / 2 - 25);
        bx = std::trunc(fp.x + 10);
        by = std::trunc(fp.y + fs.height / 2 - 10);
        const bool mirrored = guideFigure_->getFaceTo() == 1;
        if (mirrored) {
            bx -= bs.width + 40;
            tx = 20;
        }
        // The figure stands over one end of the bubble: the text keeps clear
        // of it. Bubble x maps to bx + bubbleScaleX * x on the screen, and the
        // text, shrunk back by 1 / bubbleScaleX, is as wide there as its rows.
        const float scale = bubbleScaleX_ > 0 ? bubbleScaleX_ : 1;
        constexpr float kGap = 4;
        // With a figure 90 wide at x 100 and a bubble 300 wide at scale 1.1, bx is 110 and tx
        // starts at 20. The figure's edge plus the gap is at 149, so tx becomes ceil(39 / 1.1) =
        // 36 and the rows are 264 wide.
        if (!mirrored) tx = std::max(tx, std::ceil((fp.x + fs.width / 2 + kGap - bx) / scale));
        wrap = bs.width - tx;
        // With the same figure mirrored at x 380, bx is 50 and tx 20, so the text starts at screen
        // x 72. The rows must end by 331, which gives min(280, 259) = 259.
        if (mirrored) wrap = std::min(wrap, std::floor(fp.x - fs.width / 2 - kGap - (bx + scale * tx)));
        wrap = std::max(wrap, 1.0f);
    }
    bubble_->setAnchorPoint(Point(0, 0.5f));
    bubble_->setPosition(bx, by);
    bubble_->setFlipX(checkGuideIndex(120, 3));
    bubble_->setVisible(true);

    if (!bubbleText_) {
        bubbleText_ = CCLabelExtHTML::create("", Size(wrap, 0), 0, "Arial", 14, kColorWhite);
        if (!bubbleText_) return true;
        // Held like the other nodes though its parent is the bubble, so dropNode can treat it the
        // same way.
        bubbleText_->retain();
        bubble_->addChild(bubbleText_);
    }
    bubbleText_->setLabelSize(Size(wrap, 0));
    // Cancels the bubble's horizontal stretch, which the child would otherwise inherit.
    bubbleText_->setScaleX(1 / bubbleScaleX_);
    bubbleText_->setAnchorPoint(Point(0, 1));
    bubbleText_->setPosition(tx, bs.height - 5);
    bubbleText_->reSetChildPosition(bubbleText_->setUrlString(text));
    return true;
}

void NewbieGuideLayer::removeCurGuide() {
    Director::instance()->getScheduler()->unscheduleSelector(sel(&NewbieGuideLayer::playRoleAction), this);
    if (guideFigure_) guideFigure_->stopAnimation();
    // The members are copied and cleared before any node is dropped, so nothing called during
    // removal can reach a released node through them. Guide id, step and delegate are left alone,
    // and unTouchBegan relies on that after calling this.
    Node* nodes[] = {bubbleText_, guideFigure_, bubble_, hand_, dim_[0], dim_[1], dim_[2], dim_[3], targetFrame_, mask_};
    bubbleText_ = nullptr;
    guideFigure_ = nullptr;
    bubble_ = nullptr;
    hand_ = nullptr;
    for (LayerColor*& d : dim_) d = nullptr;
    targetFrame_ = nullptr;
    mask_ = nullptr;
    for (Node* node : nodes) dropNode(node);
}

void NewbieGuideLayer::resetSmallStep() {
    // Zero makes the next loadGuideLayer count as the start of a guide.
    smallStep_ = 0;
    messageIndex_ = 0;
}

// Only switches visibility; the nodes stay held and on the scene. The text needs no entry because
// it is hidden with its parent bubble.
void NewbieGuideLayer::removeUnTouch(bool visible) {
    Node* nodes[] = {guideFigure_, bubble_, hand_, dim_[0], dim_[1], dim_[2], dim_[3], targetFrame_, mask_};
    for (Node* node : nodes)
        if (node) node->setVisible(visible);
}

void NewbieGuideLayer::setUnTouchClick(bool canClick) {
    if (mask_) mask_->setCanClick(canClick);
}

void NewbieGuideLayer::unTouchBegan() {
    // The delegate's callback may free the instance, and the lines after it still use the members.
    RetainGuard<NewbieGuideLayer> hold(this);
    auto report = [this] {
        removeCurGuide();
        if (delegate_) delegate_->touchNewbieGuide();
    };
    if (touchAnyWhere_) report();
    if (checkGuideIndex(110, 5)) {
        removeCurGuide();
        curIsEnd_ = true;
        GameAction::Instance()->Action1071(kGuideStarted, 110);
    } else if (checkGuideIndex(150, 4)) {
        // The screen ends this step itself.
    } else if (checkGuideIndex(200, 1)) {
        removeCurGuide();
        curIsEnd_ = true;
        GameAction::Instance()->Action1071(kGuideStarted, 200);
    } else if (pairIn({{140, 3}, {1020, 1}, {1050, 1}})) {
        report();
    }
    // A delegate serves one touch. It must be set again before the next step that needs it, and
    // one set from inside touchNewbieGuide is lost here.
    delegate_ = nullptr;
}

void NewbieGuideLayer::playRoleAction(float) {
    // The timer may outlast a figure that could not be created.
    if (!guideFigure_) return;
    guideFigure_->setAnimation(0);
    guideFigure_->startAnimation();
}

// The figure plays once, rests at the start of animation 0, and waits for playRoleAction to start
// it again.
void NewbieGuideLayer::notifyCCMPlayerEndAnimation(CCMPlayer* player, int) {
    if (!player) return;
    player->stopAnimation();
    player->setAnimation(0);
}
