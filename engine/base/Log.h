#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, None = 4 };

// One line per event on standard error (or the sink tests install).
// Every line passes through redact() first.
class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string& line)>;

    static void setLevel(LogLevel level);
    static LogLevel level();
    // Replaces the output; an empty sink restores standard error.
    static void setSink(Sink sink);
    // A value that must never appear in a log line (a key, a password).
    static void addSecret(const std::string& secret);
    static void clearSecrets();

    static void write(LogLevel level, std::string_view message);

    // Hides values of sensitive query items (Sid, passwords, tokens, keys,
    // signatures, device ids, card numbers) and every registered secret.
    static std::string redact(std::string_view text);
};

void logDebug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logWarn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
