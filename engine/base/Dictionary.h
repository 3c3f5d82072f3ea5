#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

class String;
class Array;

// Map from int or string keys to objects, retained; iteration follows
// insertion order. Int and string keys live side by side.
class Dictionary : public Object {
public:
    struct Key {
        bool isInt = false;
        int intKey = 0;
        std::string strKey;
    };

    static Dictionary* create();
    Dictionary() = default;
    ~Dictionary() override;

    unsigned count() const { return static_cast<unsigned>(order_.size()); }

    void setObject(Object* obj, const std::string& key);
    void setObject(Object* obj, int key);
    Object* objectForKey(const std::string& key) const;
    Object* objectForKey(int key) const;
    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(int key);
    void removeAllObjects();

    // Typed lookups; null when absent or of another type.
    String* valueForKey(const std::string& key) const;
    Dictionary* dictionaryForKey(const std::string& key) const;
    Array* arrayForKey(const std::string& key) const;
    // The string value of key, or def.
    std::string stringForKey(const std::string& key, const std::string& def = {}) const;

    // Keys in insertion order.
    const std::vector<Key>& keys() const { return order_; }
    std::vector<std::string> allStringKeys() const;

private:
    std::map<std::string, Object*> strings_;
    std::map<int, Object*> ints_;
    std::vector<Key> order_;
    void dropKey(bool isInt, int ik, const std::string& sk);
};

// Unordered collection of distinct objects, retained, in insertion order.
class Set : public Object {
public:
    static Set* create();
    Set() = default;
    ~Set() override;
    void addObject(Object* obj);
    void removeObject(Object* obj);
    void removeAllObjects();
    bool containsObject(const Object* obj) const;
    unsigned count() const { return static_cast<unsigned>(items_.size()); }
    Object* anyObject() const { return items_.empty() ? nullptr : items_.front(); }
    std::vector<Object*>::const_iterator begin() const { return items_.begin(); }
    std::vector<Object*>::const_iterator end() const { return items_.end(); }
    Object* copy() const override;

private:
    std::vector<Object*> items_;
};

}  // namespace engine
