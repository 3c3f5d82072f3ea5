/*
 * Formats log messages, masks sensitive values and sends each line to the installed sink or
 * standard error. The printf-style functions go through vlog(), which drops messages below the
 * threshold before formatting; write() then redacts, checks the threshold again for direct
 * callers, and outputs. Level, sink and secrets share one mutex that is not recursive, so redact()
 * and the sink must run while write() does not hold it.
 */
#include "engine/base/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    LogLevel level = LogLevel::Info;
    Log::Sink sink;
    std::vector<std::string> secrets;
};

LogState& state() {
    static LogState* s = new LogState();  // usable from static destructors
    return *s;
}

// Matches word fragments anywhere in the lower-cased key, so "accessToken" hits "token" and
// "monkey" hits "key".
bool isSensitiveKey(std::string_view key) {
    std::string k;
    k.reserve(key.size());
    for (char c : key) k.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    static const char* const words[] = {"sid", "pass", "pwd", "token", "secret", "key", "sign", "session",
                                        "udid", "cardno"};
    for (const char* w : words)
        if (k.find(w) != std::string::npos) return true;
    return false;
}

bool isKeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

const char* levelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return "D";
        case LogLevel::Info: return "I";
        case LogLevel::Warn: return "W";
        case LogLevel::Error: return "E";
        default: return "?";
    }
}

void vlog(LogLevel level, const char* fmt, va_list ap) {
    if (level < Log::level()) return;
    char small[512];
    // The first vsnprintf call uses up its argument list, so it gets a copy and ap stays usable
    // for the second pass.
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return;
    // n leaves out the terminator: 511 characters fit in small, 512 do not.
    if (static_cast<size_t>(n) < sizeof small) {
        Log::write(level, std::string_view(small, static_cast<size_t>(n)));
        return;
    }
    // The extra byte holds the terminator vsnprintf writes; the resize below cuts it off again.
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), fmt, ap);
    big.resize(static_cast<size_t>(n));
    Log::write(level, big);
}

}  // namespace

void Log::setLevel(LogLevel level) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().level = level;
}

LogLevel Log::level() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().level;
}

void Log::setSink(Sink sink) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().sink = std::move(sink);
}

void Log::addSecret(const std::string& secret) {
    // An empty secret would match at every position in redact(), and its replace loop would never
    // end.
    if (secret.empty()) return;
    std::lock_guard<std::mutex> lock(state().mutex);
    auto& v = state().secrets;
    if (std::find(v.begin(), v.end(), secret) == v.end()) v.push_back(secret);
}

void Log::clearSecrets() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().secrets.clear();
}

std::string Log::redact(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // key=value items: hide the value of sensitive keys up to the next & or blank.
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '=' && i > 0) {
            size_t k = i;
            while (k > 0 && isKeyChar(text[k - 1])) --k;
            // The key is found by walking back from '=' in the input: "a=1&Sid=abc&x=2" yields
            // "Sid" and becomes "a=1&Sid=***&x=2".
            std::string_view key = text.substr(k, i - k);
            out.push_back('=');
            ++i;
            if (!key.empty() && isSensitiveKey(key)) {
                size_t e = i;
                while (e < text.size() && text[e] != '&' && text[e] != ' ' && text[e] != '\n' &&
                       text[e] != '"' && text[e] != '\'')
                    ++e;
                // An empty value stays empty. e rests on the delimiter or the end, and the main
                // loop copies the delimiter.
                if (e > i) out += "***";
                i = e;
            }
            continue;
        }
        out.push_back(c);
        ++i;
    }
    std::vector<std::string> secrets;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        // Working on a copy keeps the mutex free during the searches below.
        secrets = state().secrets;
    }
    for (const std::string& s : secrets) {
        size_t pos = 0;
        while ((pos = out.find(s, pos)) != std::string::npos) {
            out.replace(pos, s.size(), "***");
            // Steps over the mask just written; otherwise a secret such as "*" would match inside
            // it forever.
            pos += 3;
        }
    }
    return out;
}

void Log::write(LogLevel level, std::string_view message) {
    std::string line = redact(message);
    Sink sink;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (level < state().level) return;
        // Copied so that the sink runs unlocked and may itself call Log functions without
        // deadlock.
        sink = state().sink;
    }
    if (sink) {
        sink(level, line);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", levelName(level), line.c_str());
}

#define DEFINE_LOG_FN(name, lvl)       \
    void name(const char* fmt, ...) {  \
        va_list ap;                    \
        va_start(ap, fmt);             \
        vlog(lvl, fmt, ap);            \
        va_end(ap);                    \
    }
DEFINE_LOG_FN(logDebug, LogLevel::Debug)
DEFINE_LOG_FN(logInfo, LogLevel::Info)
DEFINE_LOG_FN(logWarn, LogLevel::Warn)
DEFINE_LOG_FN(logError, LogLevel::Error)
#undef DEFINE_LOG_FN

}  // namespace engine
