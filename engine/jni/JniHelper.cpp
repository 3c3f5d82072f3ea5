/*
 * Calls static Java methods from native code and carries strings both ways. The two public call
 * methods go through callStatic(), which checks the signature against the arguments, looks up the
 * class and method, converts the arguments, makes the call and frees its local references.
 * getEnv() supplies the JNIEnv of the calling thread from the VM given to setJavaVM(), which
 * therefore has to come first. Java exceptions are cleared and logged by describeAndClear(), and
 * callers see a failed result instead. Strings travel as UTF-16, converted by the helpers here.
 */
#include "engine/jni/JniHelper.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

namespace {

std::atomic<JavaVM*> g_vm{nullptr};

// Detaches a thread that getEnv() attached when the thread ends.
struct ThreadAttachment {
    // Stays null on threads that were attached already, such as Java's own, which must not be
    // detached from here.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment t_attachment;

constexpr char32_t kReplacement = 0xFFFD;
constexpr size_t kMaxLoggedException = 2000;

// Characters from U+10000 on become a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
// bits give D83D and whose lower ten give DE00. The caller must keep c at or below U+10FFFF.
void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    // UTF-16 never needs more units than UTF-8 has bytes: four bytes make two units.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char lead = static_cast<unsigned char>(s[i]);
        size_t length;
        // least is the smallest character that needs this length. Anything below it is an overlong
        // form: C0 80 decodes to 0, under 0x80, and is replaced.
        char32_t c, least;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, c = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, c = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, c = lead & 0x07, least = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // k counts the bytes that belong together and stops early at the end of the text or at a
        // byte that is no continuation. For E2 82 followed by 'a' it stops at 2, so one
        // replacement is written and reading goes on at 'a'.
        size_t k = 1;
        for (; k < length && i + k < s.size(); ++k) {
            unsigned char next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) break;
            c = (c << 6) | (next & 0x3F);
        }
        if (k < length || c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(kReplacement);
            i += k;  // the lead and the continuation bytes that came with it
            continue;
        }
        appendUtf16(out, c);
        i += length;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string toUtf8(const jchar* units, size_t count) {
    std::string out;
    // Exact for ASCII; other text makes the string grow.
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        char32_t c = units[i];
        // A high surrogate counts as half of a pair only if a low one follows within count.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // The reverse of appendUtf16(): D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;  // a lone surrogate
        }
        appendUtf8(out, c);
    }
    return out;
}

// Returns whether an exception was pending, which is how callers learn that their JNI call failed.
bool describeAndClear(JNIEnv* env, LogLevel level, std::string_view context) {
    if (!env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    // Has to come before the calls below, as JNI forbids most calls while an exception is pending.
    // ExceptionOccurred() above has already secured a reference to it.
    env->ExceptionClear();
    std::string text = "an exception";
    if (thrown) {
        jclass type = env->GetObjectClass(thrown);
        jmethodID toString = type ? env->GetMethodID(type, "toString", "()Ljava/lang/String;") : nullptr;
        jobject described = toString ? env->CallObjectMethod(thrown, toString) : nullptr;
        // toString() can throw as well; that second exception is dropped and the general text
        // stays.
        if (env->ExceptionCheck())
            env->ExceptionClear();
        else if (described)
            text = JniHelper::jstringToString(env, static_cast<jstring>(described));
        // Freed by hand because a thread attached by native code has no Java frame whose return
        // would free them.
        if (described) env->DeleteLocalRef(described);
        if (type) env->DeleteLocalRef(type);
        env->DeleteLocalRef(thrown);
    }
    if (text.size() > kMaxLoggedException) text.resize(kMaxLoggedException);
    // Line breaks become spaces so that the exception stays one log line.
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    Log::write(level, "java: " + std::string(context) + ": " + text);
    return true;
}

enum class Kind { Int, Text, Void, Other };

// Only these three exact types are told apart. A parameter of kind Other never matches an
// argument, so such signatures are refused.
Kind kindOf(std::string_view type) {
    if (type == "I") return Kind::Int;
    if (type == "V") return Kind::Void;
    if (type == "Ljava/lang/String;") return Kind::Text;
    return Kind::Other;
}

// Splits "(Ljava/lang/String;I)V" into its parameter kinds and result kind.
bool parseSignature(std::string_view sig, std::vector<Kind>& params, Kind& result) {
    if (sig.empty() || sig.front() != '(') return false;
    size_t i = 1;
    while (i < sig.size() && sig[i] != ')') {
        // A type is one letter, or runs from 'L' up to and including ';'. In the example above the
        // pieces are "Ljava/lang/String;" and "I", and "V" is the result. An array such as "[I"
        // splits into "[" and "I", and the first of these is Other.
        size_t end = i + 1;
        if (sig[i] == 'L') {
            end = sig.find(';', i);
            if (end == std::string_view::npos) return false;
            ++end;
        }
        params.push_back(kindOf(sig.substr(i, end - i)));
        i = end;
    }
    if (i >= sig.size()) return false;
    result = kindOf(sig.substr(i + 1));
    return true;
}

// JNI reads the argument values as the signature says without checking them, so an int passed for
// a String would be used as a reference. Comparing kinds and count beforehand prevents that.
bool matches(const char* signature, Kind returns, std::initializer_list<JniArg> args) {
    std::vector<Kind> params;
    Kind result = Kind::Other;
    if (!signature || !parseSignature(signature, params, result) || result != returns ||
        params.size() != args.size())
        return false;
    size_t i = 0;
    for (const JniArg& arg : args) {
        // An argument that is not a jint counts as text.
        Kind wanted = std::holds_alternative<jint>(arg) ? Kind::Int : Kind::Text;
        if (params[i++] != wanted) return false;
    }
    return true;
}

std::optional<std::string> callStatic(Kind returns, std::string_view className, const char* methodName,
                                      const char* signature, std::initializer_list<JniArg> args) {
    if (!methodName || !matches(signature, returns, args)) {
        logWarn("java: %s%s does not fit the arguments given", methodName ? methodName : "?",
                signature ? signature : "");
        return std::nullopt;
    }
    JniHelper::MethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, className, methodName, signature)) return std::nullopt;
    JNIEnv* env = info.env;

    std::vector<jvalue> values(args.size());
    // The strings created for this call, to be freed once it is over.
    std::vector<jobject> made;
    bool ready = true;
    size_t i = 0;
    for (const JniArg& arg : args) {
        if (const jint* number = std::get_if<jint>(&arg)) {
            values[i++].i = *number;
            continue;
        }
        jstring text = JniHelper::newJString(env, std::get<std::string_view>(arg));
        if (!text) {
            // The Java method is not called with a missing argument, but control still reaches the
            // clean-up below.
            ready = false;
            break;
        }
        made.push_back(text);
        values[i++].l = text;
    }

    std::optional<std::string> result;
    if (ready && returns == Kind::Void) {
        env->CallStaticVoidMethodA(info.classID, info.methodID, values.data());
        // An empty string stands for a void call that succeeded; nullopt means failure.
        if (!JniHelper::clearException(env, methodName)) result.emplace();
    } else if (ready) {
        // Only Kind::Text gets here, and matches() required a String result, so the cast to
        // jstring holds. A null result comes out as an empty string, the same as an empty Java
        // string.
        jobject returned = env->CallStaticObjectMethodA(info.classID, info.methodID, values.data());
        if (!JniHelper::clearException(env, methodName))
            result = JniHelper::jstringToString(env, static_cast<jstring>(returned));
        if (returned) env->DeleteLocalRef(returned);
    }
    for (jobject ref : made) env->DeleteLocalRef(ref);
    // getStaticMethodInfo() leaves this local reference to its caller.
    env->DeleteLocalRef(info.classID);
    return result;
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    g_vm.store(vm);
}

JavaVM* JniHelper::getJavaVM() {
    return g_vm.load();
}

// The result belongs to the calling thread and must not be passed to another.
JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint got = vm->GetEnv(reinterpret_cast<void**>(&env), kVersion);
    if (got == JNI_OK) return env;
    // Only a detached thread can be helped by attaching it; other errors, such as an unsupported
    // version, give null.
    if (got != JNI_EDETACHED) return nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK || !env) return nullptr;
    // Arms the detaching at thread end. Later calls on this thread return at JNI_OK above and do
    // not attach again.
    t_attachment.vm = vm;
    return env;
}

bool JniHelper::getStaticMethodInfo(MethodInfo& info, std::string_view className, const char* methodName,
                                    const char* signature) {
    // Reset first, so a failed call leaves no stale env or ids behind. On success the caller owns
    // the local reference in classID.
    info = MethodInfo();
    if (!methodName || !signature) return false;
    JNIEnv* env = getEnv();
    if (!env) return false;
    // A JNI call must not be made with an exception pending.
    clearException(env, "earlier call");
    // FindClass() wants slashes, so "java.lang.String" becomes "java/lang/String"; names already
    // in that form pass unchanged.
    std::string name(className);
    for (char& c : name)
        if (c == '.') c = '/';
    jclass found = env->FindClass(name.c_str());
    if (!found) {
        // A failed lookup leaves an exception pending, which has to be cleared before further JNI
        // calls. It is logged at Debug level, lower than exceptions from the calls themselves.
        describeAndClear(env, LogLevel::Debug, name);
        return false;
    }
    jmethodID method = env->GetStaticMethodID(found, methodName, signature);
    if (!method) {
        describeAndClear(env, LogLevel::Debug, name + "." + methodName);
        env->DeleteLocalRef(found);
        return false;
    }
    info.env = env;
    info.classID = found;
    info.methodID = method;
    return true;
}

bool JniHelper::callStaticVoidMethod(std::string_view className, const char* methodName,
                                     const char* signature, std::initializer_list<JniArg> args) {
    return callStatic(Kind::Void, className, methodName, signature, args).has_value();
}

std::optional<std::string> JniHelper::callStaticStringMethod(std::string_view className,
                                                             const char* methodName, const char* signature,
                                                             std::initializer_list<JniArg> args) {
    return callStatic(Kind::Text, className, methodName, signature, args);
}

std::string JniHelper::jstringToString(JNIEnv* env, jstring text) {
    if (!env || !text) return {};
    // Counted in UTF-16 units. The array from GetStringChars() need not end in a zero, so the
    // length must be passed along.
    jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (!units) {
        clearException(env, "reading a string");
        return {};
    }
    std::string out = toUtf8(units, static_cast<size_t>(length));
    // Every successful GetStringChars() needs this release, and units must not be read after it.
    env->ReleaseStringChars(text, units);
    return out;
}

// Goes through NewString() because NewStringUTF() expects modified UTF-8, which writes characters
// beyond U+FFFF differently. The caller has to delete the local reference it gets.
jstring JniHelper::newJString(JNIEnv* env, std::string_view utf8) {
    if (!env) return nullptr;
    std::u16string units = toUtf16(utf8);
    // jsize is a signed 32-bit number, so a longer string would turn negative in the cast below.
    if (units.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
    static_assert(sizeof(char16_t) == sizeof(jchar));
    jstring made =
        env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (!made) clearException(env, "making a string");
    return made;
}

// True if an exception was pending, which callStatic() takes as failure of the call just made. A
// null env gives false.
bool JniHelper::clearException(JNIEnv* env, const char* context) {
    return env && describeAndClear(env, LogLevel::Warn, context ? context : "call");
}

}  // namespace engine
