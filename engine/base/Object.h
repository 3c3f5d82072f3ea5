#pragma once
#include <cstdint>
#include <utility>

namespace engine {

// Intrusive reference counting. A new object holds one reference owned by
// its creator; autorelease() hands that reference to the pool, which drops it
// after the frame's drawing.
class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    void retain();
    void release();
    Object* autorelease();
    unsigned retainCount() const { return refCount_; }
    // Process-unique, increasing id (arrays can be sorted by it).
    unsigned getObjectId() const { return objectId_; }
    // Copy for actions and values that support it; null when not copyable.
    virtual Object* copy() const { return nullptr; }

private:
    unsigned refCount_ = 1;
    unsigned objectId_;
};

// Drops the references handed over by autorelease(). One pool, drained by
// the director after each frame (tests drain it themselves).
class AutoreleasePool {
public:
    static AutoreleasePool& shared();
    void add(Object* obj);
    // Releases every object added so far; objects autoreleased while draining
    // wait for the next drain.
    void drain();
    bool contains(const Object* obj) const;
    std::size_t size() const;

private:
    AutoreleasePool() = default;
    struct Impl;
    Impl* impl();
    Impl* impl_ = nullptr;
};

// create() helper: new T, run the given init, autorelease; null (and delete)
// when init fails.
template <class T, class Init>
T* createWithInit(T* obj, Init&& init) {
    if (obj && init(obj)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

// Release and null a pointer when it is set.
template <class T>
void safeRelease(T*& p) {
    if (p) {
        p->release();
        p = nullptr;
    }
}

// Keeps one reference while in scope.
template <class T>
class RetainGuard {
public:
    explicit RetainGuard(T* p) : p_(p) { if (p_) p_->retain(); }
    ~RetainGuard() { if (p_) p_->release(); }
    RetainGuard(const RetainGuard&) = delete;
    RetainGuard& operator=(const RetainGuard&) = delete;
private:
    T* p_;
};

}  // namespace engine

// static T* create(): new T, init(), autorelease.
#define ENGINE_CREATE_FUNC(T)                                                  \
    static T* create() {                                                       \
        return ::engine::createWithInit(new T(), [](T* o) { return o->init(); }); \
    }
