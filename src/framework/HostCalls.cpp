/*
 * Forwards plain C++ calls to static Java methods of one host class through JniHelper. Each call
 * pairs a Java method name with a JNI signature, and the arguments in braces must match that
 * signature in number, order and type. Text results come back through callText, and C string
 * arguments go in through textOf, so neither side has to deal with a null string.
 */
#include "framework/HostCalls.h"

#include "engine/jni/JniHelper.h"

using engine::JniHelper;

std::string classname = "com.tervalun.Palvorin/GetMessage";

namespace {

constexpr const char* kVoid = "()V";
constexpr const char* kText = "()Ljava/lang/String;";

// Building a std::string from a null pointer is undefined, so null becomes an empty string first.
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

void storePay(const char* first, const char* second, const char* passport, const char* item, const char* name,
              int price) {
    // The signature promises five strings and one int; the cast to jint makes the price fit the
    // final I. Changing one list means changing the other and the Java method.
    JniHelper::callStaticVoidMethod(
        classname, "fandlePay",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
        {textOf(first), textOf(second), textOf(passport), textOf(item), textOf(name), static_cast<jint>(price)});
}

void toBindPhoneNum() { JniHelper::callStaticVoidMethod(classname, "toBindPhoneNum", kVoid); }

void funcExtWithName(const char* name) {
    // A null name makes no call at all.
    if (name) JniHelper::callStaticVoidMethod(classname, name, kVoid);
}
