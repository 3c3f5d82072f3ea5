// Natives of com.tervalun.Palvorin.GetMessage: the local notification list
// the host reads back, the store login's end and the VIP refresh.
#include <jni.h>

#include "engine/jni/JniHelper.h"
#include "game/data/CLocalMsgData.h"
#include "platform/JavaBridge.h"

extern "C" {

JNIEXPORT jint JNICALL Java_com_tervalun_Palvorin_GetMessage_getLocalBeginTime(JNIEnv*, jclass) {
    return CLocalMsgData::instance()->beginTime;
}

JNIEXPORT jint JNICALL Java_com_tervalun_Palvorin_GetMessage_getLocalEndTime(JNIEnv*, jclass) {
    return CLocalMsgData::instance()->endTime;
}

JNIEXPORT jint JNICALL Java_com_tervalun_Palvorin_GetMessage_getLocalCount(JNIEnv*, jclass) {
    return CLocalMsgData::instance()->getLocalCount();
}

// 0 for an index outside the list.
JNIEXPORT jint JNICALL Java_com_tervalun_Palvorin_GetMessage_getLocalSeconds(JNIEnv*, jclass, jint index) {
    return CLocalMsgData::instance()->getLocalSeconds(index);
}

// The empty text for an index outside the list.
JNIEXPORT jstring JNICALL Java_com_tervalun_Palvorin_GetMessage_getLocalContents(JNIEnv* env, jclass,
                                                                                 jint index) {
    return engine::JniHelper::newJString(env, CLocalMsgData::instance()->getLocalContents(index));
}

JNIEXPORT void JNICALL Java_com_tervalun_Palvorin_GetMessage_gameLoginOK(JNIEnv*, jclass) { sdkLoginOK(); }

JNIEXPORT void JNICALL Java_com_tervalun_Palvorin_GetMessage_gameUpdateAction(JNIEnv*, jclass) {
    updateAction();
}

}  // extern "C"
