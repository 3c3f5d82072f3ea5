/*
 * Connects the game with the Java host: it passes payments on, converts text, and reacts to a
 * finished store login or a refresh request.
 */
#include "platform/JavaBridge.h"

#include <cstdio>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/jni/JniHelper.h"
#include "game/data/LoginData.h"
#include "game/data/StaticData.h"
#include "game/protocol/GameAction.h"
#include "net/DesCipher.h"

using engine::JniHelper;

namespace {

constexpr int kTagLoginScene = 100000;

// Building a std::string from a null pointer is undefined, so null becomes empty text first.
std::string textOf(const char* text) { return text ? text : ""; }

}  // namespace

void fandlePay(const char* first, const char* second, int a, int b, int c, const char* last) {
    const LoginData* login = LoginData::instance();
    char item[48];
    // Zone 3 with a = 20 and b = 1 gives "3|20|1". Three ints of up to 11 characters, two bars and
    // the terminator need 36 bytes, so 48 suffice.
    std::snprintf(item, sizeof item, "%d|%d|%d", login->zoneId, a, b);
    storePay(first, second, login->passportId.c_str(), item, last, c);
}

jstring CStr2Jstring(JNIEnv* env, const char* text) { return JniHelper::newJString(env, textOf(text)); }

std::string getUsefulUrl(const char* text) { return DES_String(textOf(text).c_str()); }

void updateAction() { GameAction::Instance()->ActionRequest(1102); }

void sdkLoginOK() {
    StaticData::instance()->storeLogin = 1;
    engine::Scene* running = engine::Director::instance()->getRunningScene();
    // Does nothing more when no scene runs or the running one has no child with this tag.
    if (engine::Node* login = running ? running->getChildByTag(kTagLoginScene) : nullptr) login->setVisible(true);
}
