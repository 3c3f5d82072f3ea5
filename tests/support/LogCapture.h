#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace testing_support {

// Collects log lines while alive (at debug level).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> lines() const;
    std::string all() const;
    bool contains(const std::string& needle) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    engine::LogLevel oldLevel_;
};

}  // namespace testing_support
