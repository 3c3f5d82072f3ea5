/*
 * Creates autoreleased strings and converts text to numbers and flags; number parsing stops at the
 * first unfit character, so "12abc" gives 12 and "abc" gives 0.
 */
#include "engine/base/String.h"

#include <cstdlib>

namespace engine {

String* String::create(const std::string& s) {
    return createWithInit(new String(s), [](String*) { return true; });
}

int String::intValue() const { return std::atoi(value_.c_str()); }

double String::doubleValue() const { return std::atof(value_.c_str()); }

bool String::boolValue() const {
    if (value_.empty()) return false;
    // Exact, case-sensitive matches: "False" and "0.0" count as true.
    if (value_ == "0" || value_ == "false" || value_ == "no") return false;
    return true;
}

}  // namespace engine
