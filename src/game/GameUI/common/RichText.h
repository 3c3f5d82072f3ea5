#pragma once
#include <string>

// Text that comes from players (a name, a message, a mail) as it goes into
// rich-text markup: shown as typed, it can add no size, colour, picture or
// segment of its own.
std::string richTextEscaped(const std::string& text);
