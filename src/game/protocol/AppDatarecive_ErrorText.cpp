// The text of an error reply: the message shown and the code after the last "#".
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "game/protocol/AppDatarecive.h"

AppDatarecive::ErrorText AppDatarecive::splitErrorText(const std::string& text) {
    ErrorText out;
    const size_t hash = text.rfind('#');
    std::string message = text;
    if (hash != std::string::npos) {
        message = text.substr(0, hash);
        const std::string digits = text.substr(hash + 1);
        errno = 0;
        long code = std::strtol(digits.c_str(), nullptr, 10);
        if (errno == ERANGE || code > INT_MAX || code < INT_MIN) code = 0;
        out.code = static_cast<int>(code);
    }
    size_t start = 0;
    while (start < message.size()) {
        const unsigned char c = static_cast<unsigned char>(message[start]);
        if (c < 0x20 || c > 0x7F) break;
        ++start;
    }
    // A message in ASCII alone would vanish; it is shown whole.
    out.message = start < message.size() ? message.substr(start) : message;
    return out;
}
