#include <jni.h>

#include "engine/jni/JniHelper.h"

// Runs when the host loads the library: every later call into Java takes
// its environment from this VM.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::JniHelper::setJavaVM(vm);
    return engine::JniHelper::kVersion;
}
