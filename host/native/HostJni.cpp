// The native side of com.tervalun.Palvorin.DesktopHost: reads the command
// line and the script, hands the stand-in its settings and runs the loop.
// This library links against libgame.so and reaches the game only through
// its exported entry points and its JNI helper.
#include <jni.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostLoop.h"
#include "HostOptions.h"
#include "HostScript.h"
#include "engine/jni/JniHelper.h"
#include "src/platform/GameEntry.h"

using engine::JniHelper;

namespace {

// The class that receives the settings and runs the callbacks; the exported function below belongs
// to another one, DesktopHost.
const char* const kHostClass = "com/tervalun/Palvorin/GetMessage";
constexpr std::streamsize kLargestScript = 1 << 20;

// Returns false both for a file that cannot be opened and for one over the limit, which is why the
// caller's message mentions the two together. A file of exactly 1048576 bytes is still accepted.
bool readScript(const std::string& path, std::string* content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    *content = out.str();
    return static_cast<std::streamsize>(content->size()) <= kLargestScript;
}

// The stand-in's queued callbacks (the game's answers from the host).
void runPendingCallbacks() {
    JniHelper::MethodInfo m;
    if (!JniHelper::getStaticMethodInfo(m, kHostClass, "runPendingCallbacks", "()I")) return;
    m.env->CallStaticIntMethod(m.classID, m.methodID);
    // A pending Java exception would make most further JNI calls invalid, so it must not reach the
    // next frame.
    JniHelper::clearException(m.env, "host callback");
    // This runs before each frame inside one long native call. Local references are freed only
    // when that call returns, so they would pile up.
    m.env->DeleteLocalRef(m.classID);
}

// Returns 2 for a bad command line or script, as against 1 for a run that failed.
int usageError(const std::string& what) {
    std::fprintf(stderr, "host: %s\n%s", what.c_str(), host::hostUsage());
    return 2;
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL Java_com_tervalun_Palvorin_DesktopHost_runLoop(JNIEnv* env, jclass,
                                                                                 jobjectArray jargs) {
    std::vector<std::string> args;
    // A null array counts as no arguments.
    const jsize n = jargs ? env->GetArrayLength(jargs) : 0;
    for (jsize i = 0; i < n; ++i) {
        auto arg = static_cast<jstring>(env->GetObjectArrayElement(jargs, i));
        args.push_back(JniHelper::jstringToString(env, arg));
        env->DeleteLocalRef(arg);
    }

    host::HostOptions options;
    std::string error;
    if (!host::parseHostOptions(args, &options, &error)) return usageError(error);
    if (options.help) {
        std::fputs(host::hostUsage(), stdout);
        return 0;
    }
    host::Script script;
    if (!options.scriptFile.empty()) {
        std::string content;
        if (!readScript(options.scriptFile, &content))
            return usageError("cannot read the script " + options.scriptFile + " (at most 1 MiB)");
        if (!host::parseScript(content, &script, &error))
            return usageError(options.scriptFile + ": " + error);
        if (script.hasScreenshots() && options.screenshotDir.empty())
            return usageError(options.scriptFile + ": screenshots need --screenshot-dir");
    }

    if (options.gallery && !gameStartsGallery()) {
        std::fprintf(stderr, "host: this build has no gallery\n");
        return 1;
    }
    // Settings are passed on before runHost() starts the game. An empty option is not sent, so the
    // class keeps its own value.
    if (!options.account.empty())
        JniHelper::callStaticVoidMethod(kHostClass, "setAccount", "(Ljava/lang/String;)V", {options.account});
    if (!options.deviceId.empty())
        JniHelper::callStaticVoidMethod(kHostClass, "setDeviceId", "(Ljava/lang/String;)V",
                                        {options.deviceId});
    // The braces make it a jint, matching the "(I)V" signature.
    if (options.updateAfterPay) JniHelper::callStaticVoidMethod(kHostClass, "setUpdateAfterPay", "(I)V", {jint{1}});

    return host::runHost(options, script, runPendingCallbacks);
}
