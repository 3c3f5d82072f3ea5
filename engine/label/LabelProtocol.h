#pragma once
#include <string>

namespace engine {

// What every label offers: its text.
class LabelProtocol {
public:
    virtual ~LabelProtocol() = default;
    virtual void setString(const std::string& text) = 0;
    virtual const std::string& getString() const = 0;
    // A null text is the empty text.
    void setString(const char* text) { setString(std::string(text ? text : "")); }
};

}  // namespace engine
