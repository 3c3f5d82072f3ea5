/*
 * Counts references, numbers objects and keeps the list of references to drop later. autorelease()
 * stores the pointer without retaining it, and drain() releases once per stored entry, so an
 * object added twice loses two references. Ids come from an atomic counter, but the reference
 * count is a plain integer, so two threads must not retain or release one object at the same time.
 */
#include "engine/base/Object.h"

#include <atomic>
#include <cassert>
#include <vector>

namespace engine {

namespace {
std::atomic<unsigned> g_nextObjectId{1};
}

Object::Object() : objectId_(g_nextObjectId.fetch_add(1, std::memory_order_relaxed)) {}

Object::~Object() = default;

void Object::retain() {
    assert(refCount_ > 0);
    ++refCount_;
}

void Object::release() {
    assert(refCount_ > 0);
    // Reaching zero deletes the object, so a caller must not touch it afterwards unless it holds
    // another reference.
    if (--refCount_ == 0) delete this;
}

Object* Object::autorelease() {
    AutoreleasePool::shared().add(this);
    return this;
}

struct AutoreleasePool::Impl {
    std::vector<Object*> objects;
};

AutoreleasePool& AutoreleasePool::shared() {
    static AutoreleasePool pool;
    return pool;
}

AutoreleasePool::Impl* AutoreleasePool::impl() {
    if (!impl_) impl_ = new Impl();  // lives for the process
    return impl_;
}

void AutoreleasePool::add(Object* obj) {
    if (obj) impl()->objects.push_back(obj);
}

void AutoreleasePool::drain() {
    std::vector<Object*> batch;
    // Swapping first keeps the loop valid when a destructor autoreleases another object, since
    // that push goes to the fresh list.
    batch.swap(impl()->objects);
    for (Object* o : batch) o->release();
}

bool AutoreleasePool::contains(const Object* obj) const {
    if (!impl_) return false;
    for (Object* o : impl_->objects)
        if (o == obj) return true;
    return false;
}

std::size_t AutoreleasePool::size() const { return impl_ ? impl_->objects.size() : 0; }

}  // namespace engine
