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

std::string classname = "com.tervalun.Palvorin/GetMessage";

namespace {

constexpr const char* kVoid = "()V";
constexpr const char* kText = "()Ljava/lang/String;";
constexpr int kTagLoginScene = 100000;

std::string textOf(const char* text) { return text ? text : ""; }

std::string callText(const char* method) {
    return JniHelper::callStaticStringMethod(classname, method, kText).value_or("");
}

}  // namespace

void sdklogin() { JniHelper::callStaticVoidMethod(classname, "sdklogin", kVoid); }

std::string getMNumber() { return callText("getMNumber"); }

std::string GetDeviceUID() { return callText("getAndroidId"); }

std::string GetMacAddress() { return callText("getAndroidMacAddress"); }

int localMsg() { return JniHelper::callStaticVoidMethod(classname, "localMsg", kVoid) ? 1 : -1; }

void openTopUp(const char* url) {
    JniHelper::callStaticVoidMethod(classname, "openTopUp", "(Ljava/lang/String;)V", {textOf(url)});
}

void openURL(const char* first, const char* second) {
    JniHelper::callStaticVoidMethod(classname, "openUrl", "(Ljava/lang/String;Ljava/lang/String;)V",
                                    {textOf(first), textOf(second)});
}

void realNameRegister(const char*, const char* second) {
    JniHelper::callStaticVoidMethod(classname, "realNameRegister", "(Ljava/lang/String;)V", {textOf(second)});
}

void addictionQuery(const char* first, const char* second) {
    JniHelper::callStaticVoidMethod(classname, "addictionQuery", "(Ljava/lang/String;Ljava/lang/String;)V",
                                    {textOf(second), textOf(first)});
}

void toBindPhoneNum() { JniHelper::callStaticVoidMethod(classname, "toBindPhoneNum", kVoid); }

void fandlePay(const char* first, const char* second, int a, int b, int c, const char* last) {
    const LoginData* login = LoginData::instance();
    char item[48];
    std::snprintf(item, sizeof item, "%d|%d|%d", login->zoneId, a, b);
    const std::string one = textOf(first), two = textOf(second), five = textOf(last);
    JniHelper::callStaticVoidMethod(
        classname, "fandlePay",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
        {one, two, login->passportId, item, five, static_cast<jint>(c)});
}

void funcExtWithName(const char* name) {
    if (name) JniHelper::callStaticVoidMethod(classname, name, kVoid);
}

jstring CStr2Jstring(JNIEnv* env, const char* text) { return JniHelper::newJString(env, textOf(text)); }

std::string getUsefulUrl(const char* text) { return DES_String(textOf(text).c_str()); }

void updateAction() { GameAction::Instance()->ActionRequest(1102); }

void sdkLoginOK() {
    StaticData::instance()->storeLogin = 1;
    engine::Scene* running = engine::Director::instance()->getRunningScene();
    if (engine::Node* login = running ? running->getChildByTag(kTagLoginScene) : nullptr) login->setVisible(true);
}
