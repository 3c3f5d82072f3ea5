/*
 * Answers three host calls with one log line each; the text arguments are ignored and nothing is
 * returned.
 */
#include "game/GameUI/SystemModel/HostBridgeStandIn.h"

#include "engine/base/Log.h"

void realNameRegister(const char*, const char*) { engine::logInfo("host: real-name registration"); }
void addictionQuery(const char*, const char*) { engine::logInfo("host: play-time query"); }
void toBindPhoneNum() { engine::logInfo("host: phone binding"); }
