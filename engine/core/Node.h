#pragma once
#include <climits>

#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/base/Selector.h"
#include "engine/core/Matrix.h"

namespace engine {

class Action;
class ActionManager;
class Camera;
class Scheduler;
class Touch;

constexpr int kNodeTagInvalid = -1;
constexpr unsigned kRepeatForever = UINT_MAX;

// Element of the scene graph. Children are ordered by z, then by arrival;
// the parent holds one reference to each child.
class Node : public Object {
public:
    ENGINE_CREATE_FUNC(Node)
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // --- tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    // A child that already has a parent is refused.
    virtual void addChild(Node* child, int zOrder, int tag);
    // A running child gets onExit first; cleanup stops the subtree's actions
    // and selectors.
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    // Moves the child behind the others of the same z.
    virtual void reorderChild(Node* child, int zOrder);
    // First child with the tag in child order; null when none.
    Node* getChildByTag(int tag) const;
    // Always an array (empty when there are no children).
    Array* getChildren() const { return children_; }
    unsigned getChildrenCount() const { return children_->count(); }
    Node* getParent() const { return parent_; }
    virtual void setParent(Node* parent) { parent_ = parent; }

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int getZOrder() const { return zOrder_; }
    // Reorders within the parent.
    virtual void setZOrder(int z);

    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }
    Object* getUserObject() const { return userObject_; }
    // Retained.
    void setUserObject(Object* obj);

    // --- geometry
    virtual void setPosition(const Point& p);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Point(x, position_.y)); }
    void setPositionY(float y) { setPosition(Point(position_.x, y)); }

    virtual void setAnchorPoint(const Point& p);
    const Point& getAnchorPoint() const { return anchorPoint_; }
    const Point& getAnchorPointInPoints() const { return anchorPointInPoints_; }
    // When on, position places the node's lower-left corner whatever the
    // anchor (layers and scenes); the anchor still centres rotation and scale.
    virtual void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float s);
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    // scaleX (meaningful when both are equal).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    virtual bool isVisible() const { return visible_; }

    // --- transforms and conversions (the camera does not take part)
    virtual AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Point convertToNodeSpace(const Point& world) const;
    Point convertToWorldSpace(const Point& local) const;
    // Relative to the anchor point.
    Point convertToNodeSpaceAR(const Point& world) const;
    Point convertToWorldSpaceAR(const Point& local) const;
    Point convertTouchToNodeSpace(const Touch* touch) const;
    Point convertTouchToNodeSpaceAR(const Touch* touch) const;
    // The content rectangle in the parent's space.
    Rect boundingBox() const;

    // --- lifecycle
    bool isRunning() const { return running_; }
    // The node, then its children; resumes the node's selectors and actions.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    // The node, then its children; pauses the node's selectors and actions.
    virtual void onExit();
    // Stops actions and selectors of the node and its subtree.
    virtual void cleanup();

    // --- drawing: children with z < 0, draw(), children with z >= 0, under
    // the node's transform on the model-view stack. Invisible: nothing.
    virtual void visit();
    virtual void draw() {}
    // Multiplies the model-view top by the node's transform (and camera).
    virtual void transform();
    // Node camera (eye, center, up) applied around the anchor; created on
    // first use.
    Camera* getCamera();
    bool hasCamera() const { return camera_ != nullptr; }
    // A slot for the renderer's shader program; retained.
    Object* getShaderProgram() const { return shaderProgram_; }
    void setShaderProgram(Object* program);

    // Hooks for instant actions and frame animations; nodes that can flip or
    // show frames (sprites) override them.
    virtual void setFlipX(bool) {}
    virtual void setFlipY(bool) {}
    virtual bool isFlipX() const { return false; }
    virtual bool isFlipY() const { return false; }
    virtual void applyAnimationFrame(Object* /*frame*/) {}

    // --- actions (run only while the node runs)
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned numberOfRunningActions() const;

    // --- selectors on this node (paused while it does not run)
    void schedule(UpdateSelector selector);  // every frame
    void schedule(UpdateSelector selector, float interval);
    // Runs repeat + 1 times, the first call after delay.
    void schedule(UpdateSelector selector, float interval, unsigned repeat, float delay);
    void scheduleOnce(UpdateSelector selector, float delay);
    void unschedule(UpdateSelector selector);
    // Timers and the per-frame update.
    void unscheduleAllSelectors();
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    // Lower priority first.
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}

    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;

protected:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);
    void setTransformDirty() { transformDirty_ = true; }

    Array* children_;
    Node* parent_ = nullptr;
    int tag_ = kNodeTagInvalid;
    int zOrder_ = 0;
    bool visible_ = true;
    bool running_ = false;
    bool ignoreAnchor_ = false;
    Point position_;
    Point anchorPoint_;
    Point anchorPointInPoints_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    void* userData_ = nullptr;
    Object* userObject_ = nullptr;
    Object* shaderProgram_ = nullptr;
    Camera* camera_ = nullptr;

private:
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;
};

}  // namespace engine
