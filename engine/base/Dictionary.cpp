/*
 * Implements two insertion-ordered containers that hold a reference on each object they store.
 * Dictionary keeps string keys and int keys in separate maps and records every key once in order_,
 * which gives both the iteration order and count(), so an insert or removal must change a map and
 * order_ together. Removals take the object out of the container first and release it last,
 * because a release can run a destructor that calls back in. Set does the same with one vector,
 * where objects are distinct by address.
 */
#include "engine/base/Dictionary.h"

#include <algorithm>

#include "engine/base/Array.h"
#include "engine/base/String.h"

namespace engine {

Dictionary* Dictionary::create() {
    return createWithInit(new Dictionary(), [](Dictionary*) { return true; });
}

Dictionary::~Dictionary() { removeAllObjects(); }

// Linear search over order_, so a removal costs time in proportion to the number of keys. isInt is
// compared first because int key 7 and string key "7" may both be present.
void Dictionary::dropKey(bool isInt, int ik, const std::string& sk) {
    auto it = std::find_if(order_.begin(), order_.end(), [&](const Key& k) {
        return k.isInt == isInt && (isInt ? k.intKey == ik : k.strKey == sk);
    });
    if (it != order_.end()) order_.erase(it);
}

void Dictionary::setObject(Object* obj, const std::string& key) {
    if (!obj) return;
    // Retaining before the old value is released keeps obj alive when the same object is stored
    // again under its key. A replaced key keeps its place in order_.
    obj->retain();
    auto it = strings_.find(key);
    if (it != strings_.end()) {
        Object* old = it->second;
        it->second = obj;
        old->release();
        return;
    }
    strings_[key] = obj;
    order_.push_back(Key{false, 0, key});
}

void Dictionary::setObject(Object* obj, int key) {
    if (!obj) return;
    obj->retain();
    auto it = ints_.find(key);
    if (it != ints_.end()) {
        Object* old = it->second;
        it->second = obj;
        old->release();
        return;
    }
    ints_[key] = obj;
    order_.push_back(Key{true, key, {}});
}

Object* Dictionary::objectForKey(const std::string& key) const {
    auto it = strings_.find(key);
    return it == strings_.end() ? nullptr : it->second;
}

Object* Dictionary::objectForKey(int key) const {
    auto it = ints_.find(key);
    return it == ints_.end() ? nullptr : it->second;
}

void Dictionary::removeObjectForKey(const std::string& key) {
    auto it = strings_.find(key);
    if (it == strings_.end()) return;
    Object* old = it->second;
    strings_.erase(it);
    dropKey(false, 0, key);
    old->release();
}

void Dictionary::removeObjectForKey(int key) {
    auto it = ints_.find(key);
    if (it == ints_.end()) return;
    Object* old = it->second;
    ints_.erase(it);
    dropKey(true, key, {});
    old->release();
}

void Dictionary::removeAllObjects() {
    std::map<std::string, Object*> s;
    std::map<int, Object*> i;
    s.swap(strings_);
    i.swap(ints_);
    order_.clear();
    for (auto& [k, v] : s) v->release();
    for (auto& [k, v] : i) v->release();
}

String* Dictionary::valueForKey(const std::string& key) const {
    // A missing key gives null, and dynamic_cast of null is null, so no separate check is needed.
    return dynamic_cast<String*>(objectForKey(key));
}

Dictionary* Dictionary::dictionaryForKey(const std::string& key) const {
    return dynamic_cast<Dictionary*>(objectForKey(key));
}

Array* Dictionary::arrayForKey(const std::string& key) const {
    return dynamic_cast<Array*>(objectForKey(key));
}

std::string Dictionary::stringForKey(const std::string& key, const std::string& def) const {
    String* s = valueForKey(key);
    return s ? s->getString() : def;
}

std::vector<std::string> Dictionary::allStringKeys() const {
    std::vector<std::string> out;
    for (const Key& k : order_)
        if (!k.isInt) out.push_back(k.strKey);
    return out;
}

Set* Set::create() { return createWithInit(new Set(), [](Set*) { return true; }); }

Set::~Set() { removeAllObjects(); }

void Set::addObject(Object* obj) {
    if (!obj || containsObject(obj)) return;
    obj->retain();
    items_.push_back(obj);
}

void Set::removeObject(Object* obj) {
    auto it = std::find(items_.begin(), items_.end(), obj);
    if (it == items_.end()) return;
    items_.erase(it);
    obj->release();
}

void Set::removeAllObjects() {
    std::vector<Object*> old;
    old.swap(items_);
    for (Object* o : old) o->release();
}

bool Set::containsObject(const Object* obj) const {
    return std::find(items_.begin(), items_.end(), obj) != items_.end();
}

// Shallow copy: the new set retains the same objects, and the caller owns the returned reference,
// which is not autoreleased.
Object* Set::copy() const {
    Set* s = new Set();
    for (Object* o : items_) s->addObject(o);
    return s;
}

}  // namespace engine
