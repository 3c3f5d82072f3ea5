#pragma once
// Calls from the game into the Java host's static methods of GetMessage, and
// what the host's natives do. A call whose environment, class or method
// cannot be had is skipped; so is one whose Java method throws (the
// exception is logged and cleared). Main thread only.
#include <jni.h>

#include <string>

// The host class every call looks up ("." and "/" both separate).
extern std::string classname;

// Starts the store login; the host answers with gameLoginOK.
void sdklogin();
// The store account id; empty when skipped.
std::string getMNumber();
// The device id; empty when skipped.
std::string GetDeviceUID();
// The device's network address; empty when skipped.
std::string GetMacAddress();
// Hands the local notification list to the host: 1 when called, -1 when skipped.
int localMsg();
void openTopUp(const char* url);
void openURL(const char* first, const char* second);
// Passes second only.
void realNameRegister(const char* first, const char* second);
// Passes second, then first.
void addictionQuery(const char* first, const char* second);
void toBindPhoneNum();
// Passes first, second, the passport id, "zone|a|b", last and c.
void fandlePay(const char* first, const char* second, int a, int b, int c, const char* last);
// A "()V" method of the host class by name.
void funcExtWithName(const char* name);

// A new Java string from a UTF-8 text (through UTF-16, so any text survives).
jstring CStr2Jstring(JNIEnv* env, const char* text);
// The text through the password cipher.
std::string getUsefulUrl(const char* text);
// Requests the VIP and top-up state (1102).
void updateAction();
// The store login finished: the flag is set and the login layer shows.
void sdkLoginOK();
