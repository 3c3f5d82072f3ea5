/*
 * Keeps an ordered list of object pointers and holds one reference for each entry, so an object
 * added twice is retained twice. Additions retain and removals release, while reordering leaves
 * the counts alone. Null objects and indexes out of range are ignored or clamped.
 */
#include "engine/base/Array.h"

namespace engine {

Array* Array::create() { return createWithInit(new Array(), [](Array*) { return true; }); }

Array* Array::createWithCapacity(unsigned capacity) {
    return createWithInit(new Array(), [capacity](Array* a) {
        a->reserve(capacity);
        return true;
    });
}

Array::~Array() { removeAllObjects(); }

// Compares addresses, not contents, in a linear search.
unsigned Array::indexOfObject(const Object* obj) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == obj) return static_cast<unsigned>(i);
    return kNotFound;
}

void Array::addObject(Object* obj) {
    if (!obj) return;
    obj->retain();
    items_.push_back(obj);
}

void Array::addObjectsFromArray(const Array* other) {
    if (!other || other == this) {
        if (other == this) {
            // Appending while iterating over items_ could reallocate it and break the iterators,
            // so a copy is walked: [a, b] becomes [a, b, a, b].
            std::vector<Object*> copy = items_;
            for (Object* o : copy) addObject(o);
        }
        return;
    }
    for (Object* o : other->items_) addObject(o);
}

void Array::insertObject(Object* obj, unsigned index) {
    if (!obj) return;
    // With 3 entries, index 9 becomes 3 and the object is appended.
    if (index > items_.size()) index = static_cast<unsigned>(items_.size());
    obj->retain();
    items_.insert(items_.begin() + index, obj);
}

void Array::removeObject(Object* obj) {
    unsigned i = indexOfObject(obj);
    if (i != kNotFound) removeObjectAtIndex(i);
}

void Array::removeObjectAtIndex(unsigned index) {
    if (index >= items_.size()) return;
    Object* o = items_[index];
    items_.erase(items_.begin() + index);
    // Released only after it has left the list, because this may destroy the object and its
    // destructor may look at this array.
    o->release();
}

void Array::removeLastObject() {
    if (!items_.empty()) removeObjectAtIndex(static_cast<unsigned>(items_.size() - 1));
}

void Array::removeAllObjects() {
    std::vector<Object*> old;
    // The list is already empty when the releases run, so code they trigger never meets a released
    // entry here. The reserved capacity goes with the old vector.
    old.swap(items_);
    for (Object* o : old) o->release();
}

void Array::exchangeObjectAtIndex(unsigned a, unsigned b) {
    if (a < items_.size() && b < items_.size()) std::swap(items_[a], items_[b]);
}

void Array::sortByObjectId() {
    sort([](const Object* x, const Object* y) { return x->getObjectId() < y->getObjectId(); });
}

}  // namespace engine
