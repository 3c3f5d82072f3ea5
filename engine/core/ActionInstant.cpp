/*
 * Carries out actions that take effect in a single update: changing a node's visibility, position
 * or flip, calling back, or removing the node. The create functions return autoreleased objects,
 * while copy returns one the caller owns. Callbacks go from CallFunc::update, which holds
 * references for the length of the call, to a virtual execute that picks the selector or the
 * function. Subclasses replace execute to pass the node or extra data.
 */
#include "engine/core/ActionInstant.h"

#include "engine/core/Node.h"

namespace engine {

namespace {
// Hands the creation reference to the autorelease pool, so a caller who wants to keep the action
// must retain it.
template <class T>
T* autoreleased(T* a) {
    a->autorelease();
    return a;
}
}  // namespace

Show* Show::create() { return autoreleased(new Show()); }

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

Place* Place::create(const Point& position) {
    auto* a = new Place();
    a->position_ = position;
    return autoreleased(a);
}

Place* Place::copy() const {
    auto* a = new Place();
    a->position_ = position_;
    return a;
}

void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

FlipX* FlipX::create(bool flip) {
    auto* a = new FlipX();
    a->flip_ = flip;
    return autoreleased(a);
}

FlipX* FlipX::copy() const {
    auto* a = new FlipX();
    a->flip_ = flip_;
    return a;
}

void FlipX::update(float) {
    if (target_) target_->setFlipX(flip_);
}

FlipY* FlipY::create(bool flip) {
    auto* a = new FlipY();
    a->flip_ = flip;
    return autoreleased(a);
}

FlipY* FlipY::copy() const {
    auto* a = new FlipY();
    a->flip_ = flip_;
    return a;
}

void FlipY::update(float) {
    if (target_) target_->setFlipY(flip_);
}

// --- call-backs

CallFunc* CallFunc::create(Object* selectorTarget, CallSelector selector) {
    auto* a = new CallFunc();
    a->setSelectorTarget(selectorTarget);
    a->selector_ = selector;
    return autoreleased(a);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->fn_ = std::move(fn);
    return autoreleased(a);
}

CallFunc::~CallFunc() {
    if (selectorTarget_) selectorTarget_->release();
}

void CallFunc::setSelectorTarget(Object* t) {
    // Retain first: when t is the target already held, releasing first could destroy it.
    if (t) t->retain();
    if (selectorTarget_) selectorTarget_->release();
    selectorTarget_ = t;
}

// The copy takes its own reference on the selector target, so either action can be destroyed
// first.
CallFunc* CallFunc::copy() const {
    auto* a = new CallFunc();
    a->setSelectorTarget(selectorTarget_);
    a->selector_ = selector_;
    a->fn_ = fn_;
    return a;
}

void CallFunc::update(float) {
    // The call may stop this action or remove its node: keep both alive.
    RetainGuard<Object> keepSelf(this);
    RetainGuard<Object> keepTarget(selectorTarget_);
    execute();
}

void CallFunc::execute() {
    // A selector with a target wins over the function; with neither set, nothing happens.
    if (selectorTarget_ && selector_) {
        Object* t = selectorTarget_;
        CallSelector f = selector_;
        (t->*f)();
    } else if (fn_) {
        fn_();
    }
}

CallFuncN* CallFuncN::create(Object* selectorTarget, NodeSelector selector) {
    auto* a = new CallFuncN();
    a->setSelectorTarget(selectorTarget);
    a->nodeSelector_ = selector;
    return autoreleased(a);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* a = new CallFuncN();
    a->nodeFn_ = std::move(fn);
    return autoreleased(a);
}

// Copies just the fields that this class's execute reads; the base selector_ and fn_ play no part
// in it.
CallFuncN* CallFuncN::copy() const {
    auto* a = new CallFuncN();
    a->setSelectorTarget(selectorTarget_);
    a->nodeSelector_ = nodeSelector_;
    a->nodeFn_ = nodeFn_;
    return a;
}

void CallFuncN::execute() {
    // Read once before the call, so the guard and the callback work on the same node even if the
    // callback changes target_.
    Node* node = target_;
    RetainGuard<Node> keep(node);
    if (selectorTarget_ && nodeSelector_) {
        Object* t = selectorTarget_;
        NodeSelector f = nodeSelector_;
        (t->*f)(node);
    }
    else if (nodeFn_)
        nodeFn_(node);
}

CallFuncND* CallFuncND::create(Object* selectorTarget, NodeDataSelector selector, void* data) {
    auto* a = new CallFuncND();
    a->setSelectorTarget(selectorTarget);
    a->dataSelector_ = selector;
    // Only the pointer is stored, and copies share it, so the data must outlive each action that
    // may still call.
    a->data_ = data;
    return autoreleased(a);
}

CallFuncND* CallFuncND::copy() const {
    auto* a = new CallFuncND();
    a->setSelectorTarget(selectorTarget_);
    a->dataSelector_ = dataSelector_;
    a->data_ = data_;
    return a;
}

// There is no function form here: without both a target and a selector, nothing is called.
void CallFuncND::execute() {
    Node* node = target_;
    RetainGuard<Node> keep(node);
    if (selectorTarget_ && dataSelector_) {
        Object* t = selectorTarget_;
        NodeDataSelector f = dataSelector_;
        (t->*f)(node, data_);
    }
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    return autoreleased(a);
}

RemoveSelf* RemoveSelf::copy() const {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup_;
    return a;
}

void RemoveSelf::update(float) {
    if (!target_) return;
    // Removal may drop the parent's reference, perhaps the last one; the guard keeps the node
    // alive until the call has returned.
    RetainGuard<Node> keep(target_);
    target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace engine
