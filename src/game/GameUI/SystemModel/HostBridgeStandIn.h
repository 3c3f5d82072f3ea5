#pragma once
// The Java host's real-name, play-time and phone-binding calls, until the
// host bridge is there.
void realNameRegister(const char* first, const char* second);
void addictionQuery(const char* first, const char* second);
void toBindPhoneNum();
