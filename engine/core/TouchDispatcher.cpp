/*
 * Offers touches one at a time to the targeted delegates, then hands what is left to the standard
 * delegates as a set. A targeted delegate claims a touch by returning true from ccTouchBegan, and
 * among targeted delegates only claimers get that touch's later phases. Both lists run in
 * ascending priority. While locked_ is above 0, additions and removals queue in pending_, and
 * flush() applies them in order once the outermost dispatch ends. A delegate removed by a callback
 * therefore still takes part in the rest of that dispatch.
 */
#include "engine/core/TouchDispatcher.h"

#include <algorithm>

namespace engine {

// A delegate that is not an Object leaves owner_ null and is not retained, so its owner has to
// remove it before destroying it.
TouchHandler::TouchHandler(TouchDelegate* d, int priority)
    : delegate_(d), owner_(dynamic_cast<Object*>(d)), priority_(priority) {
    if (owner_) owner_->retain();
}

TouchHandler::~TouchHandler() {
    if (owner_) owner_->release();
}

TargetedTouchHandler::TargetedTouchHandler(TouchDelegate* d, int priority, bool swallows)
    : TouchHandler(d, priority), swallows_(swallows), claimed_(new Set()) {}

TargetedTouchHandler::~TargetedTouchHandler() { claimed_->release(); }

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() {
    // Clears the lock so that removeAllDelegates() applies now instead of queueing.
    locked_ = 0;
    // Queued operations are dropped unapplied, and the reference submit() took for an owner is
    // given back.
    for (Op& op : pending_)
        if (op.owner) op.owner->release();
    pending_.clear();
    removeAllDelegates();
}

// With priorities -1, 0, 5 in the list, a new 0 goes to index 1, ahead of the older 0.
template <class H>
void TouchDispatcher::insertSorted(std::vector<std::unique_ptr<H>>& list, std::unique_ptr<H> h) {
    // Before every handler of the same or a higher priority: latest first.
    auto pos = std::find_if(list.begin(), list.end(),
                            [&](const std::unique_ptr<H>& x) { return x->getPriority() >= h->getPriority(); });
    list.insert(pos, std::move(h));
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority) {
    if (delegate) submit({Op::AddStandard, delegate, priority, false, dynamic_cast<Object*>(delegate)});
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (delegate) submit({Op::AddTargeted, delegate, priority, swallowsTouches, dynamic_cast<Object*>(delegate)});
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    // A removal carries no owner: the delegate is only compared by address and is not retained.
    if (delegate) submit({Op::Remove, delegate, 0, false, nullptr});
}

void TouchDispatcher::removeAllDelegates() { submit({Op::RemoveAll, nullptr, 0, false, nullptr}); }

// Now, or when the dispatch in progress ends. An added delegate is kept
// alive until then.
void TouchDispatcher::submit(const Op& op) {
    // Matched by the release at the end of apply(), by which time an added handler holds its own
    // reference.
    if (op.owner) op.owner->retain();
    if (locked_)
        pending_.push_back(op);
    else
        apply(op);
}

void TouchDispatcher::apply(const Op& op) {
    // Handlers are destroyed after the lists are consistent: releasing a
    // delegate may run a destructor that calls back.
    std::vector<std::unique_ptr<TouchHandler>> dropped;
    switch (op.kind) {
        case Op::AddStandard:
            // One handler per delegate across both lists: a second add of either kind is ignored
            // and the first priority stays.
            if (!findHandler(op.delegate))
                insertSorted(standard_, std::make_unique<TouchHandler>(op.delegate, op.priority));
            break;
        case Op::AddTargeted:
            if (!findHandler(op.delegate))
                insertSorted(targeted_,
                             std::make_unique<TargetedTouchHandler>(op.delegate, op.priority, op.swallows));
            break;
        case Op::Remove:
            for (auto it = targeted_.begin(); it != targeted_.end(); ++it)
                if ((*it)->getDelegate() == op.delegate) {
                    dropped.push_back(std::move(*it));
                    targeted_.erase(it);
                    break;
                }
            for (auto it = standard_.begin(); it != standard_.end(); ++it)
                if ((*it)->getDelegate() == op.delegate) {
                    dropped.push_back(std::move(*it));
                    standard_.erase(it);
                    break;
                }
            break;
        case Op::RemoveAll:
            // Moving leaves null pointers in the lists until the clear() calls below.
            for (auto& h : targeted_) dropped.push_back(std::move(h));
            for (auto& h : standard_) dropped.push_back(std::move(h));
            targeted_.clear();
            standard_.clear();
            break;
    }
    if (op.owner) op.owner->release();
    dropped.clear();
}

void TouchDispatcher::flush() {
    while (!pending_.empty() && !locked_) {
        // Copied and erased first: apply() may run a destructor that dispatches, and the nested
        // flush() must not meet this operation again.
        Op op = pending_.front();
        pending_.erase(pending_.begin());
        apply(op);
    }
}

TouchHandler* TouchDispatcher::findHandler(TouchDelegate* delegate) const {
    for (auto& h : targeted_)
        if (h->getDelegate() == delegate) return h.get();
    for (auto& h : standard_)
        if (h->getDelegate() == delegate) return h.get();
    return nullptr;
}

TargetedTouchHandler* TouchDispatcher::findTargetedHandler(TouchDelegate* delegate) const {
    for (auto& h : targeted_)
        if (h->getDelegate() == delegate) return h.get();
    return nullptr;
}

void TouchDispatcher::touchesBegan(Set* touches, Event* event) { dispatch(touches, event, Phase::Began); }
void TouchDispatcher::touchesMoved(Set* touches, Event* event) { dispatch(touches, event, Phase::Moved); }
void TouchDispatcher::touchesEnded(Set* touches, Event* event) { dispatch(touches, event, Phase::Ended); }
void TouchDispatcher::touchesCancelled(Set* touches, Event* event) { dispatch(touches, event, Phase::Cancelled); }

void TouchDispatcher::dispatch(Set* touches, Event* event, Phase phase) {
    if (!touches || touches->count() == 0) return;
    RetainGuard<Set> keepTouches(touches);
    RetainGuard<Event> keepEvent(event);
    ++locked_;
    // The lists do not change while locked_ > 0.
    const std::vector<Object*> offered(touches->begin(), touches->end());
    Set* left = new Set();  // what no swallowing claimer took
    for (Object* o : offered) left->addObject(o);

    for (Object* o : offered) {
        auto* touch = static_cast<Touch*>(o);
        for (std::size_t i = 0; i < targeted_.size(); ++i) {
            TargetedTouchHandler* h = targeted_[i].get();
            TouchDelegate* d = h->getDelegate();
            bool claimed = false;
            if (phase == Phase::Began) {
                claimed = d->ccTouchBegan(touch, event);
                // Remembered per handler; without this the later phases of the touch would not
                // reach the delegate.
                if (claimed) h->getClaimedTouches()->addObject(touch);
            } else if (h->getClaimedTouches()->containsObject(touch)) {
                // Lets the swallow check below work in later phases too, so a swallowed touch
                // stays hidden from the standard delegates until it ends.
                claimed = true;
                switch (phase) {
                    case Phase::Moved:
                        d->ccTouchMoved(touch, event);
                        break;
                    case Phase::Ended:
                        d->ccTouchEnded(touch, event);
                        h->getClaimedTouches()->removeObject(touch);
                        break;
                    case Phase::Cancelled:
                        d->ccTouchCancelled(touch, event);
                        h->getClaimedTouches()->removeObject(touch);
                        break;
                    // Handled by the outer branch; the case only completes the switch over Phase.
                    case Phase::Began:
                        break;
                }
            }
            if (claimed && h->isSwallowsTouches()) {
                // With touches A and B, if a swallowing handler claims A, the handlers after it
                // are not asked about A and the standard delegates get only B. A claim without
                // swallowing leaves A for them as well.
                left->removeObject(touch);
                break;
            }
        }
    }

    if (left->count() > 0)
        for (std::size_t i = 0; i < standard_.size(); ++i) {
            TouchDelegate* d = standard_[i]->getDelegate();
            switch (phase) {
                case Phase::Began:
                    d->ccTouchesBegan(left, event);
                    break;
                case Phase::Moved:
                    d->ccTouchesMoved(left, event);
                    break;
                case Phase::Ended:
                    d->ccTouchesEnded(left, event);
                    break;
                case Phase::Cancelled:
                    d->ccTouchesCancelled(left, event);
                    break;
            }
        }
    left->release();
    // A dispatch started from a callback gets here with locked_ still above 0 after the decrement,
    // so its flush() does nothing and the outer one applies the queue.
    --locked_;
    flush();
}

}  // namespace engine
