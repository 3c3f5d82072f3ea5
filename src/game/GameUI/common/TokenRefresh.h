#pragma once
// The passport token refresh (20008) as every screen that asks for it
// reads the answer: text 1, the new refresh token, text 3.
#include <string>

class ByteArray;

struct TokenTexts {
    std::string first, third;
    bool cut = false;
};

// Reads the answer; the new token replaces the one held unless the reply is
// cut or names none.
TokenTexts readTokenReply(ByteArray* reply);
// Clears the pay, real-name and play-time flags the refresh was asked for.
void clearPendingFlags();
