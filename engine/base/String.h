/*
 * Wraps a std::string in a reference-counted object, so text can sit in containers that hold
 * Object pointers.
 */
#pragma once
#include <string>

#include "engine/base/Object.h"

namespace engine {

// A reference-counted string value (for arrays and dictionaries).
class String : public Object {
public:
    static String* create(const std::string& s);
    explicit String(std::string s = {}) : value_(std::move(s)) {}
    const std::string& getString() const { return value_; }
    // Points into value_, so setString() or the object's destruction can invalidate it.
    const char* getCString() const { return value_.c_str(); }
    void setString(const std::string& s) { value_ = s; }
    unsigned length() const { return static_cast<unsigned>(value_.size()); }
    int intValue() const;
    double doubleValue() const;
    float floatValue() const { return static_cast<float>(doubleValue()); }
    bool boolValue() const;
    bool isEqual(const String* o) const { return o && o->value_ == value_; }
    // The caller owns the new reference; unlike the result of create(), it is not autoreleased.
    Object* copy() const override { return new String(value_); }

private:
    std::string value_;
};

}  // namespace engine
