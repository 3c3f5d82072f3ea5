// Natives of jnitest.JniProbe: each one drives the JNI helper that lives in
// libgame.so (this library links against it and holds no copy of its own).
#include <jni.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"

using engine::JniHelper;

namespace {

const char* const kHostClass = "com.tervalun.Palvorin/GetMessage";

std::mutex g_logMutex;
std::string g_log;

std::string bytesOf(JNIEnv* env, jbyteArray array) {
    jsize n = env->GetArrayLength(array);
    std::string out(static_cast<size_t>(n), '\0');
    env->GetByteArrayRegion(array, 0, n, reinterpret_cast<jbyte*>(out.data()));
    return out;
}

jbyteArray toBytes(JNIEnv* env, const std::string& text) {
    jbyteArray array = env->NewByteArray(static_cast<jsize>(text.size()));
    if (array)
        env->SetByteArrayRegion(array, 0, static_cast<jsize>(text.size()),
                                reinterpret_cast<const jbyte*>(text.data()));
    return array;
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_jnitest_JniProbe_vmKept(JNIEnv* env, jclass) {
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    return vm && JniHelper::getJavaVM() == vm && JniHelper::getEnv() == env;
}

// The UTF-8 bytes Java made go through GetMessage.echo and come back as
// UTF-8, on this thread or on a new native thread that is not attached yet.
JNIEXPORT jbyteArray JNICALL Java_jnitest_JniProbe_echo(JNIEnv* env, jclass, jbyteArray input,
                                                        jboolean onNewThread) {
    std::string text = bytesOf(env, input);
    std::optional<std::string> result;
    bool wasDetached = true;
    auto call = [&] {
        JNIEnv* unused = nullptr;
        if (onNewThread)
            wasDetached = JniHelper::getJavaVM()->GetEnv(reinterpret_cast<void**>(&unused),
                                                         JniHelper::kVersion) == JNI_EDETACHED;
        result = JniHelper::callStaticStringMethod(kHostClass, "echo",
                                                   "(Ljava/lang/String;)Ljava/lang/String;", {text});
    };
    if (onNewThread)
        std::thread(call).join();
    else
        call();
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
    return result ? JniHelper::newJString(env, *result) : nullptr;
}

JNIEXPORT jboolean JNICALL Java_jnitest_JniProbe_pay(JNIEnv* env, jclass, jstring a, jstring b, jstring c,
                                                     jstring d, jstring e, jint price) {
    std::string first = JniHelper::jstringToString(env, a), second = JniHelper::jstringToString(env, b),
                third = JniHelper::jstringToString(env, c), fourth = JniHelper::jstringToString(env, d),
                fifth = JniHelper::jstringToString(env, e);
    return JniHelper::callStaticVoidMethod(
        kHostClass, "fandlePay",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
        {first, second, third, fourth, fifth, price});
}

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

namespace {
std::atomic<int> g_logins{0};
void countLogin(JNIEnv*, jclass) {
    ++g_logins;
}
}  // namespace

JNIEXPORT void JNICALL Java_jnitest_HostCheck_bindLoginNative(JNIEnv* env, jclass) {
    jclass host = env->FindClass("com/tervalun/Palvorin/GetMessage");
    JNINativeMethod method{const_cast<char*>("gameLoginOK"), const_cast<char*>("()V"),
                           reinterpret_cast<void*>(&countLogin)};
    if (host) {
        env->RegisterNatives(host, &method, 1);
        env->DeleteLocalRef(host);
    }
}

JNIEXPORT jint JNICALL Java_jnitest_HostCheck_loginCount(JNIEnv*, jclass) {
    return g_logins.load();
}

}  // extern "C"
