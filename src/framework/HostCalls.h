#pragma once
// Calls from the game into the Java host's static methods of GetMessage. A
// call whose environment, class or method cannot be had is skipped; so is
// one whose Java method throws (the exception is logged and cleared). Main
// thread only.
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
// The store payment: texts of the token refresh, passport id, "zone|type|id",
// the game's name and the price.
void storePay(const char* first, const char* second, const char* passport, const char* item, const char* name,
              int price);
// A "()V" method of the host class by name.
void funcExtWithName(const char* name);
