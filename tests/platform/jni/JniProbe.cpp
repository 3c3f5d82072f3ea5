// Natives of jnitest.JniProbe: each one drives the JNI helper that lives in
// libgame.so (this library links against it and holds no copy of its own).
#include <jni.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/jni/JniHelper.h"
#include "game/data/CLocalMsgData.h"
#include "game/data/LoginData.h"
#include "game/data/StaticData.h"
#include "game/protocol/ActionLoadLayer.h"
#include "net/NetService.h"
#include "platform/JavaBridge.h"

// Defined in libgame.so; declared here so that loadHookAnswer can call it directly.
extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

using engine::JniHelper;

namespace {

// Mixes dots with a slash, so the helper has to convert the name itself; JNI's own FindClass, used
// in bindLoginNative, takes slashes only.
const char* const kHostClass = "com.tervalun.Palvorin/GetMessage";

// Guards g_log, since a line may be logged on another thread than the one that reads the log, such
// as the one echo starts.
std::mutex g_logMutex;
std::string g_log;

// Copies the raw bytes without any character conversion, zero bytes included. The array must not
// be null; an empty one gives an empty string.
std::string bytesOf(JNIEnv* env, jbyteArray array) {
    jsize n = env->GetArrayLength(array);
    std::string out(static_cast<size_t>(n), '\0');
    env->GetByteArrayRegion(array, 0, n, reinterpret_cast<jbyte*>(out.data()));
    return out;
}

// Returns null when the array can't be allocated; the Java exception is then pending and is thrown
// once the native returns.
jbyteArray toBytes(JNIEnv* env, const std::string& text) {
    jbyteArray array = env->NewByteArray(static_cast<jsize>(text.size()));
    if (array)
        env->SetByteArrayRegion(array, 0, static_cast<jsize>(text.size()),
                                reinterpret_cast<const jbyte*>(text.data()));
    return array;
}

}  // namespace

extern "C" {

// A JNIEnv belongs to one thread, so getEnv has to answer exactly the env this call came in with,
// not merely some valid one.
JNIEXPORT jboolean JNICALL Java_jnitest_JniProbe_vmKept(JNIEnv* env, jclass) {
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    return vm && JniHelper::getJavaVM() == vm && JniHelper::getEnv() == env;
}

// The UTF-8 bytes Java made go through GetMessage.echo and come back as
// UTF-8, on this thread or on a new native thread that is not attached yet.
JNIEXPORT jbyteArray JNICALL Java_jnitest_JniProbe_echo(JNIEnv* env, jclass, jbyteArray input,
                                                        jboolean onNewThread) {
    // Read before the thread starts, because env may be used on the calling thread only; the
    // lambda below leaves it alone.
    std::string text = bytesOf(env, input);
    std::optional<std::string> result;
    // Starts true so that the call on the same thread, which skips the check, is not taken for a
    // failure.
    bool wasDetached = true;
    auto call = [&] {
        JNIEnv* unused = nullptr;
        if (onNewThread)
            wasDetached = JniHelper::getJavaVM()->GetEnv(reinterpret_cast<void**>(&unused),
                                                         JniHelper::kVersion) == JNI_EDETACHED;
        result = JniHelper::callStaticStringMethod(kHostClass, "echo",
                                                   "(Ljava/lang/String;)Ljava/lang/String;", {text});
    };
    // The lambda holds references to locals of this function, so the thread must be joined before
    // result is read or the function returns.
    if (onNewThread)
        std::thread(call).join();
    else
        call();
    // Null tells Java that the call failed or that the new thread was already attached, in which
    // case the attaching was not exercised.
    if (!result || !wasDetached) return nullptr;
    return toBytes(env, *result);
}

JNIEXPORT jboolean JNICALL Java_jnitest_JniProbe_callVoid(JNIEnv* env, jclass, jstring className,
                                                          jstring method, jstring signature) {
    return JniHelper::callStaticVoidMethod(JniHelper::jstringToString(env, className),
                                           JniHelper::jstringToString(env, method).c_str(),
                                           JniHelper::jstringToString(env, signature).c_str());
}

JNIEXPORT jstring JNICALL Java_jnitest_JniProbe_callString(JNIEnv* env, jclass, jstring className,
                                                           jstring method, jstring signature) {
    std::optional<std::string> result = JniHelper::callStaticStringMethod(
        JniHelper::jstringToString(env, className), JniHelper::jstringToString(env, method).c_str(),
        JniHelper::jstringToString(env, signature).c_str());
    // Keeps a failed call (null) apart from a Java method that answered an empty string.
    return result ? JniHelper::newJString(env, *result) : nullptr;
}

JNIEXPORT jboolean JNICALL Java_jnitest_JniProbe_pay(JNIEnv* env, jclass, jstring a, jstring b, jstring c,
                                                     jstring d, jstring e, jint price) {
    std::string first = JniHelper::jstringToString(env, a), second = JniHelper::jstringToString(env, b),
                third = JniHelper::jstringToString(env, c), fourth = JniHelper::jstringToString(env, d),
                fifth = JniHelper::jstringToString(env, e);
    // The argument list must follow the signature exactly, five strings and then the int, as the
    // compiler can't check one against the other.
    return JniHelper::callStaticVoidMethod(
        kHostClass, "fandlePay",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
        {first, second, third, fourth, fifth, price});
}

// The sink captures nothing and writes to globals only, so it stays valid after this call returns.
// The text is not cleared: capturing again appends to what is there.
JNIEXPORT void JNICALL Java_jnitest_JniProbe_captureLog(JNIEnv*, jclass) {
    engine::Log::setSink([](engine::LogLevel, const std::string& line) {
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_log += line + "\n";
    });
}

JNIEXPORT jstring JNICALL Java_jnitest_JniProbe_capturedLog(JNIEnv* env, jclass) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    return JniHelper::newJString(env, g_log);
}

// ---- jnitest.GameCheck: the game's entry points and bridge in libgame.so

JNIEXPORT jint JNICALL Java_jnitest_GameCheck_loadHookAnswer(JNIEnv* env, jclass) {
    // Runs the load hook a second time with the same VM and passes its answer, by JNI convention
    // the version it needs, back to Java.
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    return JNI_OnLoad(vm, nullptr);
}

JNIEXPORT jstring JNICALL Java_jnitest_GameCheck_frameSize(JNIEnv* env, jclass) {
    engine::Director* d = engine::Director::instance();
    char text[96];
    // Gives frame size, window size and scale; %g drops trailing zeros, so a 1280x720 frame with a
    // 480x320 design reads "1280x720 480x320 2".
    std::snprintf(text, sizeof text, "%gx%g %gx%g %g", d->getFrameSize().width, d->getFrameSize().height,
                  d->getWinSize().width, d->getWinSize().height, d->getContentScaleFactor());
    return JniHelper::newJString(env, text);
}

JNIEXPORT jboolean JNICALL Java_jnitest_GameCheck_loginSceneVisible(JNIEnv*, jclass) {
    engine::Scene* scene = engine::Director::instance()->getRunningScene();
    // The tag is a plain number here and must equal the one the login node is added with;
    // otherwise the answer is false however the screen looks. No running scene gives false too.
    engine::Node* login = scene ? scene->getChildByTag(100000) : nullptr;
    return login && login->isVisible();
}

JNIEXPORT jint JNICALL Java_jnitest_GameCheck_storeLoginFlag(JNIEnv*, jclass) {
    return StaticData::instance()->storeLogin;
}

JNIEXPORT void JNICALL Java_jnitest_GameCheck_captureDebugLog(JNIEnv* env, jclass cls) {
    // The level is lowered for the whole process and is not put back by capturedLog.
    engine::Log::setLevel(engine::LogLevel::Debug);
    Java_jnitest_JniProbe_captureLog(env, cls);
}

JNIEXPORT jstring JNICALL Java_jnitest_GameCheck_capturedLog(JNIEnv* env, jclass cls) {
    return Java_jnitest_JniProbe_capturedLog(env, cls);
}

JNIEXPORT void JNICALL Java_jnitest_GameCheck_setSession(JNIEnv* env, jclass, jstring url, jstring sid) {
    NetService* net = NetService::Instance();
    net->setServerURL(JniHelper::jstringToString(env, url));
    net->setSessionString("Sid");
    net->setSessionID(JniHelper::jstringToString(env, sid));
}

JNIEXPORT jboolean JNICALL Java_jnitest_GameCheck_overlayShown(JNIEnv*, jclass) {
    ActionLoadLayer* overlay = ActionLoadLayer::current();
    // An overlay that exists but no longer swallows touches counts as not shown, which is its
    // state once the time-out alert is up.
    return overlay && overlay->getSwallow();
}

// Appends the pairs to the messages already held without clearing them, while the begin and end
// times are overwritten.
JNIEXPORT void JNICALL Java_jnitest_GameCheck_fillLocalMessages(JNIEnv* env, jclass, jint begin, jint end,
                                                              jobjectArray texts, jintArray seconds) {
    CLocalMsgData* data = CLocalMsgData::forceInstance();
    data->beginTime = begin;
    data->endTime = end;
    // The shorter array decides: 3 texts with 2 delays make 2 messages, which keeps both reads
    // within bounds.
    const jsize n = std::min(env->GetArrayLength(texts), env->GetArrayLength(seconds));
    std::vector<jint> s(static_cast<size_t>(n));
    env->GetIntArrayRegion(seconds, 0, n, s.data());
    for (jsize i = 0; i < n; ++i) {
        auto text = static_cast<jstring>(env->GetObjectArrayElement(texts, i));
        data->messages.push_back({s[static_cast<size_t>(i)], JniHelper::jstringToString(env, text)});
        // Each turn makes a new local reference that would otherwise last until the native
        // returns, so a long array could fill the reference table.
        env->DeleteLocalRef(text);
    }
}

JNIEXPORT jint JNICALL Java_jnitest_GameCheck_callLocalMsg(JNIEnv*, jclass) { return localMsg(); }

// Sets the global classname for the whole process; nothing here restores the earlier value.
JNIEXPORT void JNICALL Java_jnitest_GameCheck_setClassName(JNIEnv* env, jclass, jstring name) {
    classname = JniHelper::jstringToString(env, name);
}

JNIEXPORT jstring JNICALL Java_jnitest_GameCheck_bridgeText(JNIEnv* env, jclass, jstring function) {
    const std::string f = JniHelper::jstringToString(env, function);
    // Only the function named is called. An unknown name gives "?", so a misspelt one isn't
    // mistaken for an empty answer.
    const std::string text = f == "getMNumber"      ? getMNumber()
                             : f == "GetDeviceUID"  ? GetDeviceUID()
                             : f == "GetMacAddress" ? GetMacAddress()
                                                    : std::string("?");
    return JniHelper::newJString(env, text);
}

// Arguments that the chosen function doesn't take are ignored, and an unknown name does nothing at
// all.
JNIEXPORT void JNICALL Java_jnitest_GameCheck_bridgeVoid(JNIEnv* env, jclass, jstring function, jstring a,
                                                       jstring b) {
    const std::string f = JniHelper::jstringToString(env, function);
    const std::string first = JniHelper::jstringToString(env, a), second = JniHelper::jstringToString(env, b);
    if (f == "sdklogin") sdklogin();
    if (f == "toBindPhoneNum") toBindPhoneNum();
    if (f == "openTopUp") openTopUp(first.c_str());
    if (f == "openURL") openURL(first.c_str(), second.c_str());
    if (f == "realNameRegister") realNameRegister(first.c_str(), second.c_str());
    if (f == "addictionQuery") addictionQuery(first.c_str(), second.c_str());
}

// Takes bytes, not a jstring, so the text reaches openTopUp exactly as Java encoded it, without
// JNI's modified UTF-8. It ends at the first zero byte, and the pointer is good only during the
// call.
JNIEXPORT void JNICALL Java_jnitest_GameCheck_bridgeTopUpBytes(JNIEnv* env, jclass, jbyteArray utf8) {
    openTopUp(bytesOf(env, utf8).c_str());
}

JNIEXPORT void JNICALL Java_jnitest_GameCheck_bridgePay(JNIEnv* env, jclass, jstring first, jstring second, jint a,
                                                      jint b, jint c, jstring last, jstring passport, jint zone) {
    // Passport and zone are not parameters of fandlePay; they are put into the shared LoginData
    // before the call and stay there afterwards.
    LoginData* login = LoginData::instance();
    login->passportId = JniHelper::jstringToString(env, passport);
    login->zoneId = zone;
    fandlePay(JniHelper::jstringToString(env, first).c_str(), JniHelper::jstringToString(env, second).c_str(), a, b,
              c, JniHelper::jstringToString(env, last).c_str());
}

namespace {
// Atomic because Java may call the bound native on a different thread from the one that reads the
// count.
std::atomic<int> g_logins{0};
void countLogin(JNIEnv*, jclass) {
    ++g_logins;
}
}  // namespace

// Binds the host class's gameLoginOK to countLogin, so that from then on calling it from Java just
// raises the counter. The binding belongs to the class and outlasts the local reference deleted
// here. If the class isn't found, nothing is bound and the exception from FindClass surfaces in
// Java.
JNIEXPORT void JNICALL Java_jnitest_HostCheck_bindLoginNative(JNIEnv* env, jclass) {
    jclass host = env->FindClass("com/tervalun/Palvorin/GetMessage");
    JNINativeMethod method{const_cast<char*>("gameLoginOK"), const_cast<char*>("()V"),
                           reinterpret_cast<void*>(&countLogin)};
    if (host) {
        env->RegisterNatives(host, &method, 1);
        env->DeleteLocalRef(host);
    }
}

// The count runs from the start of the process and is not reset, so a test should compare it
// before and after.
JNIEXPORT jint JNICALL Java_jnitest_HostCheck_loginCount(JNIEnv*, jclass) {
    return g_logins.load();
}

}  // extern "C"
