/*
 * Implements the scene tree: an ordered child list, a transform relative to the parent, and the
 * running state that decides whether timers and actions start paused. Adding to a running parent
 * enters the child at once, and removing a running child exits it before it is unlinked. Geometry
 * setters store values and raise a dirty flag; nodeToParentTransform() rebuilds the matrix when
 * next asked, for coordinate conversions and for visit() alike. Scheduling and actions go to the
 * director's shared managers with the node as target.
 */
#include "engine/core/Node.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Camera.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Touch.h"

namespace engine {

namespace {
// Calls f on each child, over a retained copy of the list, skipping those
// that left the parent meanwhile: f may change the tree.
template <class F>
void forEachChild(const Node* parent, const Array* children, F f) {
    // Children that f adds are missing from this copy, so the walk does not reach them. The extra
    // references keep the parent check below from reading a freed node.
    std::vector<Object*> snapshot = children->data();
    for (Object* o : snapshot) o->retain();
    for (Object* o : snapshot) {
        auto* child = static_cast<Node*>(o);
        if (child->getParent() == parent) f(child);
    }
    for (Object* o : snapshot) o->release();
}
}  // namespace

Node::Node() : children_(new Array()) {}

Node::~Node() {
    // A child held elsewhere can outlive this node, so its back pointer is cleared before the list
    // goes.
    for (Node* child : each<Node>(children_)) child->parent_ = nullptr;
    children_->release();
    safeRelease(userObject_);
    safeRelease(shaderProgram_);
    safeRelease(camera_);
}

Scheduler* Node::getScheduler() const { return Director::instance()->getScheduler(); }

ActionManager* Node::getActionManager() const { return Director::instance()->getActionManager(); }

// --- tree

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : kNodeTagInvalid); }

void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : kNodeTagInvalid); }

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child || child == this) return;
    // A node has at most one parent, so it must be removed before it can be added elsewhere.
    if (child->parent_) {
        logWarn("addChild: node %u already has a parent", child->getObjectId());
        return;
    }
    // List position, tag and parent are all set before onEnter(), so the child's callbacks see a
    // complete link.
    insertChild(child, zOrder);
    child->tag_ = tag;
    child->setParent(this);
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// After every child of the same or a lower z: z order, then arrival.
void Node::insertChild(Node* child, int z) {
    // Relies on the list being sorted and scans from the back: inserting z 1 among -1, 1, 1, 2
    // passes only the 2 and lands at index 3.
    const auto& v = children_->data();
    unsigned pos = static_cast<unsigned>(v.size());
    while (pos > 0 && static_cast<Node*>(v[pos - 1])->zOrder_ > z) --pos;
    child->zOrder_ = z;
    children_->insertObject(child, pos);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    unsigned i = children_->indexOfObject(child);
    if (i != Array::kNotFound) detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
    else
        logDebug("removeChildByTag: no child with tag %d", tag);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Callbacks and the list removal may each drop a reference, so the guard keeps the child valid
    // to the end. The child exits and cleans up while still linked, and can therefore reach its
    // parent.
    RetainGuard<Node> keep(child);
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // onExit may already have taken it out.
    if (child->parent_ != this) return;
    child->setParent(nullptr);
    children_->removeObject(child);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    forEachChild(this, children_, [&](Node* child) { removeChild(child, cleanup); });
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) return;
    // The guard keeps the child alive while it is out of the list. Even with an unchanged z it
    // moves behind its equals, and it neither exits nor enters.
    RetainGuard<Node> keep(child);
    children_->removeObject(child);
    insertChild(child, zOrder);
}

void Node::setZOrder(int z) {
    // Without a parent there is no list to sort; the stored value is used by addChild(child)
    // later.
    if (parent_)
        parent_->reorderChild(this, z);
    else
        zOrder_ = z;
}

Node* Node::getChildByTag(int tag) const {
    // With duplicate tags the first match in z order wins.
    for (Node* child : each<Node>(children_))
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::setUserObject(Object* obj) {
    // Retaining before releasing allows the same object to be set again without being freed in
    // between.
    if (obj) obj->retain();
    safeRelease(userObject_);
    userObject_ = obj;
}

void Node::setShaderProgram(Object* program) {
    if (program) program->retain();
    safeRelease(shaderProgram_);
    shaderProgram_ = program;
}

// --- geometry

void Node::setPosition(const Point& p) {
    position_ = p;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Point& p) {
    anchorPoint_ = p;
    // The anchor is a fraction of the size: 0.5 of a width of 480 is 240 points. setContentSize()
    // recomputes the same product, so the two can be set in either order.
    anchorPointInPoints_ = Point(contentSize_.width * p.x, contentSize_.height * p.y);
    transformDirty_ = true;
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

void Node::setContentSize(const Size& s) {
    contentSize_ = s;
    anchorPointInPoints_ = Point(s.width * anchorPoint_.x, s.height * anchorPoint_.y);
    transformDirty_ = true;
}

void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
    transformDirty_ = true;
}

void Node::setScaleX(float s) {
    scaleX_ = s;
    transformDirty_ = true;
}

void Node::setScaleY(float s) {
    scaleY_ = s;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

// position (+ anchor when ignored) * rotation * scale * (-anchor)
AffineTransform Node::nodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    float x = position_.x, y = position_.y;
    // Here the position places the lower-left corner. The offset added now cancels against the
    // subtraction below when there is no rotation or scale, while both still pivot on the anchor.
    if (ignoreAnchor_) {
        x += anchorPointInPoints_.x;
        y += anchorPointInPoints_.y;
    }
    float c = 1, s = 0;
    if (rotation_ != 0) {
        // Positive degrees turn clockwise with y up, hence the minus: 90 gives c = 0 and s = -1,
        // which takes (1, 0) to (0, -1).
        const float rad = -degreesToRadians(rotation_);
        c = std::cos(rad);
        s = std::sin(rad);
    }
    const float a = c * scaleX_, b = s * scaleX_, cc = -s * scaleY_, d = c * scaleY_;
    // Shifts the origin so that the anchor lands on (x, y). For size 100 x 50, anchor 0.5, scale 2
    // and position (200, 100), the translation is 200 - 2 * 50 = 100 and 100 - 2 * 25 = 50.
    x -= a * anchorPointInPoints_.x + cc * anchorPointInPoints_.y;
    y -= b * anchorPointInPoints_.x + d * anchorPointInPoints_.y;
    transform_ = {a, b, cc, d, x, y};
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::parentToNodeTransform() const { return nodeToParentTransform().inverted(); }

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor's transform applies after those below it. The product is not cached, so every
    // call walks up to the root.
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }

Point Node::convertToNodeSpace(const Point& world) const { return worldToNodeTransform().apply(world); }

Point Node::convertToWorldSpace(const Point& local) const { return nodeToWorldTransform().apply(local); }

Point Node::convertToNodeSpaceAR(const Point& world) const {
    return convertToNodeSpace(world) - anchorPointInPoints_;
}

Point Node::convertToWorldSpaceAR(const Point& local) const {
    return convertToWorldSpace(local + anchorPointInPoints_);
}

Point Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Point();
}

Point Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Point();
}

Rect Node::boundingBox() const {
    // The box's lower-left corner lies anchor x size before the anchor point:
    // (0, 0) for every node whose box starts at its origin.
    const Point corner(anchorPointInPoints_.x - contentSize_.width * anchorPoint_.x,
                       anchorPointInPoints_.y - contentSize_.height * anchorPoint_.y);
    return nodeToParentTransform().applyToRect(Rect(corner, contentSize_));
}

// --- lifecycle

void Node::onEnter() {
    // Set before the walk so that a child added by a callback is entered by addChild(); the
    // snapshot would miss it. The isRunning() test stops a second onEnter() for children already
    // entered.
    running_ = true;
    resumeSchedulerAndActions();
    forEachChild(this, children_, [](Node* child) {
        if (!child->isRunning()) child->onEnter();
    });
}

void Node::onEnterTransitionDidFinish() {
    forEachChild(this, children_, [](Node* child) { child->onEnterTransitionDidFinish(); });
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the walk, so a child added by an exit callback is not entered.
    running_ = false;
    forEachChild(this, children_, [](Node* child) {
        if (child->isRunning()) child->onExit();
    });
}

// Where onExit() only pauses, this drops the actions and timers of the whole subtree without
// unlinking it. A node used again afterwards has to schedule them anew.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    forEachChild(this, children_, [](Node* child) { child->cleanup(); });
}

// --- drawing

void Node::visit() {
    if (!visible_) return;
    MatrixStack& mv = MatrixStack::modelView();
    // Children multiply onto this node's matrix; the matching pop restores the parent's for the
    // next sibling.
    mv.push();
    transform();
    // A draw or a visit may remove any node, this one included: the node
    // and a snapshot of its children are held through the walk.
    RetainGuard<Node> keep(this);
    bool drawn = false;
    forEachChild(this, children_, [&](Node* child) {
        // Children come in z order, so the node draws itself just before the first one at 0 or
        // above: with children at -1, 0 and 2 the order is -1, self, 0, 2.
        if (!drawn && child->zOrder_ >= 0) {
            draw();
            drawn = true;
        }
        child->visit();
    });
    // Reached undrawn when there are no children or only negative ones.
    if (!drawn) draw();
    mv.pop();
}

void Node::transform() {
    MatrixStack& mv = MatrixStack::modelView();
    mv.multiply(Mat4::fromAffine(nodeToParentTransform()));
    if (camera_ && camera_->isDirty()) {
        const Point& ap = anchorPointInPoints_;
        const bool shift = ap.x != 0 || ap.y != 0;
        // The view matrix is wrapped in a move to the anchor point and back, so the camera works
        // around the anchor instead of the lower-left corner.
        if (shift) mv.multiply(Mat4::translation(ap.x, ap.y, 0));
        mv.multiply(camera_->viewMatrix());
        if (shift) mv.multiply(Mat4::translation(-ap.x, -ap.y, 0));
    }
}

Camera* Node::getCamera() {
    // Created on first request, owned by the node and released in its destructor.
    if (!camera_) camera_ = new Camera();
    return camera_;
}

// --- actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // On a node that is not running the action is added paused, and onEnter() resumes it.
    getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { getActionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { getActionManager()->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return getActionManager()->getActionByTag(tag, this); }

unsigned Node::numberOfRunningActions() const { return getActionManager()->numberOfRunningActionsInTarget(this); }

// --- selectors

void Node::schedule(UpdateSelector selector) { schedule(selector, 0, kRepeatForever, 0); }

void Node::schedule(UpdateSelector selector, float interval) { schedule(selector, interval, kRepeatForever, 0); }

void Node::schedule(UpdateSelector selector, float interval, unsigned repeat, float delay) {
    // As with actions, a timer set before the node runs waits for onEnter().
    getScheduler()->scheduleSelector(selector, this, interval, repeat, delay, !running_);
}

// A repeat count of 0 means no further calls after the first, which comes once the delay has
// passed.
void Node::scheduleOnce(UpdateSelector selector, float delay) { schedule(selector, 0, 0, delay); }

void Node::unschedule(UpdateSelector selector) { getScheduler()->unscheduleSelector(selector, this); }

void Node::unscheduleAllSelectors() { getScheduler()->unscheduleAllForTarget(this); }

void Node::scheduleUpdateWithPriority(int priority) {
    getScheduler()->scheduleUpdateForTarget(this, priority, !running_);
}

void Node::unscheduleUpdate() { getScheduler()->unscheduleUpdateForTarget(this); }

void Node::pauseSchedulerAndActions() {
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
}

}  // namespace engine
