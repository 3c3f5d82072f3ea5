#pragma once
// The host calls (framework/HostCalls.h) and the ones that need the game:
// what the host's natives do, and the payment call with the login's ids.
#include <jni.h>

#include <string>

#include "framework/HostCalls.h"

// Passes first, second, the passport id, "zone|a|b", last and c.
void fandlePay(const char* first, const char* second, int a, int b, int c, const char* last);

// A new Java string from a UTF-8 text (through UTF-16, so any text survives).
jstring CStr2Jstring(JNIEnv* env, const char* text);
// The text through the password cipher.
std::string getUsefulUrl(const char* text);
// Requests the VIP and top-up state (1102).
void updateAction();
// The store login finished: the flag is set and the login layer shows.
void sdkLoginOK();
