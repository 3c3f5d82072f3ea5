/*
 * Routes the engine's log into a vector from construction to destruction. The sink and the readers
 * lock the same mutex, and readers get a copy, so logging may go on meanwhile.
 */
#include "LogCapture.h"

namespace testing_support {

LogCapture::LogCapture() : oldLevel_(engine::Log::level()) {
    engine::Log::setLevel(engine::LogLevel::Debug);
    engine::Log::setSink([this](engine::LogLevel, const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
    });
}

LogCapture::~LogCapture() {
    // The sink captures this, so it is taken out before the members are destroyed.
    engine::Log::setSink({});
    engine::Log::setLevel(oldLevel_);
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

std::string LogCapture::all() const {
    std::string out;
    for (const auto& l : lines()) out += l + "\n";
    return out;
}

bool LogCapture::contains(const std::string& needle) const { return all().find(needle) != std::string::npos; }

}  // namespace testing_support
