#pragma once
#include <cstdint>

// What the reply readers hand the tutorial overlay: the guide id of 1005 and
// 1071, taken only between guides. Screens below the overlay ask it whether
// the tutorial is over.
class GuideHandOff {
public:
    virtual bool getCurIsEnd() const = 0;
    virtual bool getGuideIsEnd() const = 0;
    virtual void setNoveiceGuideId(int16_t guideId) = 0;
    virtual void resetSmallStep() = 0;

protected:
    ~GuideHandOff() = default;
};
