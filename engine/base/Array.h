#pragma once
#include <algorithm>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

// Ordered array of objects; holds one reference to each element.
class Array : public Object {
public:
    static Array* create();
    static Array* createWithCapacity(unsigned capacity);
    Array() = default;
    ~Array() override;

    unsigned count() const { return static_cast<unsigned>(items_.size()); }
    unsigned capacity() const { return static_cast<unsigned>(items_.capacity()); }
    bool empty() const { return items_.empty(); }
    // Null when out of range.
    Object* objectAtIndex(unsigned index) const { return index < items_.size() ? items_[index] : nullptr; }
    Object* lastObject() const { return items_.empty() ? nullptr : items_.back(); }
    // UINT_MAX when absent.
    unsigned indexOfObject(const Object* obj) const;
    bool containsObject(const Object* obj) const { return indexOfObject(obj) != kNotFound; }

    void addObject(Object* obj);
    void addObjectsFromArray(const Array* other);
    // Index clamped to [0, count].
    void insertObject(Object* obj, unsigned index);
    void removeObject(Object* obj);  // first occurrence
    void removeObjectAtIndex(unsigned index);
    void removeLastObject();
    void removeAllObjects();
    void exchangeObjectAtIndex(unsigned a, unsigned b);
    void reserve(unsigned capacity) { items_.reserve(capacity); }
    // Stable sort by the objects' ids (creation order).
    void sortByObjectId();

    template <class Cmp>
    void sort(Cmp cmp) {
        std::stable_sort(items_.begin(), items_.end(), cmp);
    }

    // Iteration over a snapshot is the caller's job when the loop body may
    // change the array.
    std::vector<Object*>::const_iterator begin() const { return items_.begin(); }
    std::vector<Object*>::const_iterator end() const { return items_.end(); }
    const std::vector<Object*>& data() const { return items_; }

    static constexpr unsigned kNotFound = ~0u;

private:
    std::vector<Object*> items_;
};

// Typed iteration helper: for (auto* n : each<Node>(arr)).
template <class T>
struct ArrayRange {
    const Array* arr;
    struct It {
        std::vector<Object*>::const_iterator it;
        T* operator*() const { return static_cast<T*>(*it); }
        It& operator++() { ++it; return *this; }
        bool operator!=(const It& o) const { return it != o.it; }
    };
    It begin() const { return {arr ? arr->begin() : empty().begin()}; }
    It end() const { return {arr ? arr->end() : empty().end()}; }
    static const std::vector<Object*>& empty() {
        static const std::vector<Object*> e;
        return e;
    }
};
template <class T>
ArrayRange<T> each(const Array* a) {
    return {a};
}

}  // namespace engine
