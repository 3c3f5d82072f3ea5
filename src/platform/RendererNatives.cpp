// JNI forms of the renderer's entry points (natives of
// com.tervalun.Palvorin.GameRenderer).
#include <jni.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/HostEntry.h"
#include "engine/jni/JniHelper.h"

using engine::JniHelper;

namespace {

// The three arrays of a touch call, cut to the shortest of them.
struct Touches {
    // Stay empty when an array is null, and send() then makes no call. Otherwise the three have
    // equal length, so a single count describes them all.
    std::vector<int> ids;
    std::vector<float> xs, ys;

    // Null arrays must be turned away first, since JNI's GetArrayLength may not be given null.
    // With 3 ids, 2 xs and 3 ys, n becomes 2 and the third touch is dropped, which keeps every
    // region read below inside its array.
    Touches(JNIEnv* env, jintArray jids, jfloatArray jxs, jfloatArray jys) {
        if (!jids || !jxs || !jys) return;
        jsize n = env->GetArrayLength(jids);
        n = std::min(n, env->GetArrayLength(jxs));
        n = std::min(n, env->GetArrayLength(jys));
        ids.resize(static_cast<size_t>(n));
        xs.resize(ids.size());
        ys.resize(ids.size());
        // Read as jint and then converted one by one, so the code doesn't depend on jint and int
        // being the same type.
        std::vector<jint> raw(ids.size());
        // The region calls copy into our own memory, so there is nothing to release back to the VM
        // afterwards.
        env->GetIntArrayRegion(jids, 0, n, raw.data());
        env->GetFloatArrayRegion(jxs, 0, n, xs.data());
        env->GetFloatArrayRegion(jys, 0, n, ys.data());
        for (size_t i = 0; i < raw.size(); ++i) ids[i] = raw[i];
    }
    // Passes all touches in one call. The pointers lead into this object's vectors, and the
    // callers below use a temporary Touches, so they die when the calling statement ends.
    void send(void (*entry)(int, const int*, const float*, const float*)) const {
        if (!ids.empty()) entry(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }
};

// A null Java string becomes the empty string, so the entry points below are never handed a null
// text.
std::string text(JNIEnv* env, jstring s) {
    return s ? JniHelper::jstringToString(env, s) : std::string();
}

}  // namespace

extern "C" {

// The VM finds these functions by their exported names, built from package, class and method.
// Renaming either side alone makes the Java call fail with UnsatisfiedLinkError.
JNIEXPORT void JNICALL Java_com_tervalun_Palvorin_GameRenderer_nativeSetHostSettings(JNIEnv* env, jclass,
                                                                                     jstring resources,
                                                                                     jstring writable,
                                                                                     jstring language) {
    // Each c_str() belongs to a temporary string that is destroyed at the end of its own
    // statement.
    engineAddResourceFolder(text(env, resources).c_str());
    engineSetWritableFolder(text(env, writable).c_str());
    engineSetLanguage(text(env, language).c_str());
}

JNIEXPORT jboolean JNICALL Java_com_tervalun_Palvorin_GameRenderer_nativeInit(JNIEnv*, jclass, jint width,
                                                                              jint height) {
    // Zero means the start was refused, as for a width of 0. Any other result is reported as true.
    return engineRendererInit(width, height) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_tervalun_Palvorin_GameRenderer_nativeRender(JNIEnv*, jclass) {
    engineRendererFrame();
}

JNIEXPORT void JNICALL Java_com_tervalun_Palvorin_GameRenderer_nativeTouchesBegin(JNIEnv* env, jclass,
                                                                                  jintArray ids,
                                                                                  jfloatArray xs,
                                                                                  jfloatArray ys) {
    Touches(env, ids, xs, ys).send(engineTouchesBegin);
}

JNIEXPORT void JNICALL Java_com_tervalun_Palvorin_GameRenderer_nativeTouchesMove(JNIEnv* env, jclass,
                                                                                 jintArray ids,
                                                                                 jfloatArray xs,
                                                                                 jfloatArray ys) {
    Touches(env, ids, xs, ys).send(engineTouchesMove);
}

JNIEXPORT void JNICALL Java_com_tervalun_Palvorin_GameRenderer_nativeTouchesEnd(JNIEnv* env, jclass,
                                                                                jintArray ids, jfloatArray xs,
                                                                                jfloatArray ys) {
    Touches(env, ids, xs, ys).send(engineTouchesEnd);
}

JNIEXPORT void JNICALL Java_com_tervalun_Palvorin_GameRenderer_nativeTouchesCancel(JNIEnv* env, jclass,
                                                                                   jintArray ids,
                                                                                   jfloatArray xs,
                                                                                   jfloatArray ys) {
    Touches(env, ids, xs, ys).send(engineTouchesCancel);
}

JNIEXPORT void JNICALL Java_com_tervalun_Palvorin_GameRenderer_nativeOnPause(JNIEnv*, jclass) {
    // Frames that still arrive between this call and nativeOnResume run nothing in the scene.
    engineRendererPause();
}

JNIEXPORT void JNICALL Java_com_tervalun_Palvorin_GameRenderer_nativeOnResume(JNIEnv*, jclass) {
    engineRendererResume();
}

JNIEXPORT void JNICALL Java_com_tervalun_Palvorin_GameRenderer_nativeInsertText(JNIEnv* env, jclass,
                                                                                jstring s) {
    // Kept in a variable because the pointer and the length must come from the same string. The
    // length counts bytes, not characters: "é" counts as 2.
    const std::string utf8 = text(env, s);
    engineTextInsert(utf8.data(), static_cast<int>(utf8.size()));
}

JNIEXPORT void JNICALL Java_com_tervalun_Palvorin_GameRenderer_nativeDeleteBackward(JNIEnv*, jclass) {
    engineTextDeleteBackward();
}

}  // extern "C"
