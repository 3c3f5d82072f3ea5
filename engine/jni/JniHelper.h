#pragma once
#include <jni.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// An argument of a static Java call: a text (passed as a new Java string
// made from UTF-8) or an int.
using JniArg = std::variant<std::string_view, jint>;

// Calls from the game into the Java host. The VM is handed over by the
// library's load hook; each call takes the calling thread's environment
// anew, attaching the thread when it is not attached yet (it is detached
// again when it ends).
//
// A call is skipped when the environment, the class or the method cannot be
// had, when the arguments do not match the signature, or when the method
// throws: the exception is written to the log and cleared, so Java never
// sees it pending. Every local reference a call makes is deleted.
class JniHelper {
public:
    static constexpr jint kVersion = JNI_VERSION_1_4;

    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment; null without a VM or when the
    // thread cannot be attached.
    static JNIEnv* getEnv();

    struct MethodInfo {
        JNIEnv* env = nullptr;
        jclass classID = nullptr;  // a local reference: delete it when done
        jmethodID methodID = nullptr;
    };
    // Class names may use "." or "/" ("com.tervalun.Palvorin/GetMessage").
    static bool getStaticMethodInfo(MethodInfo& info, std::string_view className, const char* methodName,
                                    const char* signature);

    // True when the method ran and returned normally.
    static bool callStaticVoidMethod(std::string_view className, const char* methodName,
                                     const char* signature, std::initializer_list<JniArg> args = {});
    // The returned text as UTF-8 ("" for a null string); nothing when skipped.
    static std::optional<std::string> callStaticStringMethod(std::string_view className,
                                                             const char* methodName, const char* signature,
                                                             std::initializer_list<JniArg> args = {});

    // Whole texts both ways, through UTF-16, so NUL, CJK and characters
    // outside the BMP survive; malformed input becomes U+FFFD.
    static std::string jstringToString(JNIEnv* env, jstring text);
    // A new local reference; null (with the exception cleared) when Java is
    // out of memory.
    static jstring newJString(JNIEnv* env, std::string_view utf8);

    // Logs a pending exception with its toString() and clears it; true when
    // there was one.
    static bool clearException(JNIEnv* env, const char* context);
};

}  // namespace engine
