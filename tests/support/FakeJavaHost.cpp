/*
 * Gives JNI callers a Java side without a virtual machine, by filling two JNI function tables with
 * functions that answer from a host object. A caller gets the environment from the fake VM, looks
 * up the class and a static method, and calls it; callMethod then unpacks the arguments, logs the
 * call and runs the registered handler. Strings passed across are FakeString objects cast to
 * jstring, recorded in the host until they are deleted. The table functions reach the host through
 * one global pointer, so hosts must not overlap in time.
 */
#include "support/FakeJavaHost.h"

#include <jni.h>

#include <cstring>
#include <string_view>

#include "engine/jni/JniHelper.h"
#include "support/WireWriter.h"

namespace testing_support {

namespace {

// Set by the constructor and cleared by the destructor of the host. newString and callMethod use
// it unchecked, so a host must exist whenever they run.
FakeJavaHost* g_host = nullptr;

// Holds UTF-16 units, the form in which JNI hands out string characters, so stringChars can return
// them directly.
struct FakeString {
    std::u16string units;
};
// Any non-null address serves as the one class.
char g_class;

std::u16string fromUtf8(std::string_view utf8) {
    const std::string le = wire::utf16le(utf8);
    std::u16string out(le.size() / 2, u'\0');
    // Joins two bytes, low one first: 2D 4E gives 0x4E2D. The cast to uint8_t keeps bytes from
    // 0x80 up from being sign-extended into the high half.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<uint8_t>(le[2 * i]) | (static_cast<uint8_t>(le[2 * i + 1]) << 8));
    return out;
}

std::string toUtf8(const std::u16string& units) {
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t c = units[i];
        // Joins a surrogate pair and steps over its second unit: D83D DE00 gives 0x10000 + 0xF400
        // + 0x200 = 0x1F600. A surrogate without its partner is written as a three-byte sequence
        // below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // 0x4E2D falls in this range and becomes the bytes E4 B8 AD.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

jstring newString(std::u16string units) {
    auto* s = new FakeString{std::move(units)};
    // Recorded so that deleteLocalRef can free it, or the host's destructor if the caller never
    // does.
    g_host->strings_.insert(s);
    return reinterpret_cast<jstring>(s);
}

// The parameters of "(Ljava/lang/String;I)V": true for a text.
std::vector<bool> textParameters(const std::string& signature) {
    std::vector<bool> out;
    for (size_t i = 1; i < signature.size() && signature[i] != ')';) {
        // A class name runs up to its ';' and counts as one text, whatever the class. Every other
        // character counts as one parameter, so signatures may hold only classes and one-letter
        // primitive types.
        if (signature[i] == 'L') {
            out.push_back(true);
            i = signature.find(';', i) + 1;
        } else {
            out.push_back(false);
            ++i;
        }
    }
    return out;
}

// The id is the address of a Method entry, as handed out by getStaticMethodID. A null text
// argument becomes an empty string, and everything that is not a text is read as an int.
std::string callMethod(jmethodID id, const jvalue* args) {
    auto* method = reinterpret_cast<FakeJavaHost::Method*>(id);
    FakeJavaHost::Call call{method->name, {}};
    const std::vector<bool> texts = textParameters(method->signature);
    for (size_t i = 0; i < texts.size(); ++i) {
        FakeJavaHost::Value v;
        v.isText = texts[i];
        if (v.isText)
            v.text = args[i].l ? toUtf8(reinterpret_cast<FakeString*>(args[i].l)->units) : std::string();
        else
            v.number = args[i].i;
        call.args.push_back(v);
    }
    // Logged before the handler runs, so a handler that looks at the log finds its own call there.
    // Without a handler the answer is an empty text.
    g_host->calls_.push_back(call);
    return method->handler ? method->handler(call.args) : std::string();
}

// Declared ahead because attach calls it, while its body needs g_env, which is built from the
// functions in between.
jint JNICALL getEnv(JavaVM*, void** env, jint);
jint JNICALL attach(JavaVM* vm, void** env, void*) { return getEnv(vm, env, 0); }
jint JNICALL detach(JavaVM*) { return JNI_OK; }

// Only the class name given to the host is found; other names, or a call without a host, give
// null.
jclass JNICALL findClass(JNIEnv*, const char* name) {
    return g_host && name && g_host->hostClass_ == name ? reinterpret_cast<jclass>(&g_class) : nullptr;
}
jmethodID JNICALL getStaticMethodID(JNIEnv*, jclass, const char* name, const char* signature) {
    // The key is name and signature run together, as in on(), so overloads stay apart. A method
    // that was not registered gives null.
    auto it = g_host->methods_.find(std::string(name) + signature);
    return it == g_host->methods_.end() ? nullptr : reinterpret_cast<jmethodID>(&it->second);
}
void JNICALL callStaticVoidA(JNIEnv*, jclass, jmethodID id, const jvalue* args) { callMethod(id, args); }
// Every object result is a string made from the handler's text; the void variant above drops that
// text.
jobject JNICALL callStaticObjectA(JNIEnv*, jclass, jmethodID id, const jvalue* args) {
    return newString(fromUtf8(callMethod(id, args)));
}
jstring JNICALL newStringFn(JNIEnv*, const jchar* units, jsize length) {
    return newString(std::u16string(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(length)));
}
jsize JNICALL stringLength(JNIEnv*, jstring s) {
    return static_cast<jsize>(reinterpret_cast<FakeString*>(s)->units.size());
}
const jchar* JNICALL stringChars(JNIEnv*, jstring s, jboolean* copy) {
    // Reports that no copy was made: the caller reads the string's own buffer, so releaseChars has
    // nothing to free.
    if (copy) *copy = JNI_FALSE;
    return reinterpret_cast<const jchar*>(reinterpret_cast<FakeString*>(s)->units.data());
}
void JNICALL releaseChars(JNIEnv*, jstring, const jchar*) {}
void JNICALL deleteLocalRef(JNIEnv*, jobject ref) {
    // erase finds only strings made here that are still alive, so the class address or a reference
    // already deleted is ignored.
    if (g_host && g_host->strings_.erase(ref)) delete reinterpret_cast<FakeString*>(ref);
}
jboolean JNICALL exceptionCheck(JNIEnv*) { return JNI_FALSE; }
jthrowable JNICALL exceptionOccurred(JNIEnv*) { return nullptr; }
void JNICALL exceptionClear(JNIEnv*) {}

JNINativeInterface_ makeEnvTable() {
    JNINativeInterface_ t;
    // Entries not set below stay null, so code that uses a further JNI function needs an entry
    // here first.
    std::memset(&t, 0, sizeof t);
    t.FindClass = findClass;
    t.GetStaticMethodID = getStaticMethodID;
    t.CallStaticVoidMethodA = callStaticVoidA;
    t.CallStaticObjectMethodA = callStaticObjectA;
    t.NewString = newStringFn;
    t.GetStringLength = stringLength;
    t.GetStringChars = stringChars;
    t.ReleaseStringChars = releaseChars;
    t.DeleteLocalRef = deleteLocalRef;
    t.ExceptionCheck = exceptionCheck;
    t.ExceptionOccurred = exceptionOccurred;
    t.ExceptionClear = exceptionClear;
    return t;
}

// Initialized before g_env, which keeps a pointer to it; the table must therefore live as long as
// the environment.
const JNINativeInterface_ g_envTable = makeEnvTable();
JNIEnv g_env{&g_envTable};

JNIInvokeInterface_ makeVmTable() {
    JNIInvokeInterface_ t;
    std::memset(&t, 0, sizeof t);
    t.AttachCurrentThread = attach;
    t.DetachCurrentThread = detach;
    t.GetEnv = getEnv;
    return t;
}
const JNIInvokeInterface_ g_vmTable = makeVmTable();
JavaVM g_vm{&g_vmTable};

// Hands the same environment to every thread and ignores the requested version.
jint JNICALL getEnv(JavaVM*, void** env, jint) {
    *env = &g_env;
    return JNI_OK;
}

}  // namespace

FakeJavaHost::FakeJavaHost(std::string hostClass) : hostClass_(std::move(hostClass)) {
    // Set before the VM is handed over, so a lookup made through it finds the host.
    g_host = this;
    engine::JniHelper::setJavaVM(&g_vm);
}

FakeJavaHost::~FakeJavaHost() {
    // The VM is withdrawn first, then the strings that callers never released are freed.
    engine::JniHelper::setJavaVM(nullptr);
    for (void* s : strings_) delete static_cast<FakeString*>(s);
    g_host = nullptr;
}

FakeJavaHost* FakeJavaHost::current() { return g_host; }

void FakeJavaHost::on(const std::string& method, const std::string& signature, Handler handler) {
    // Registering the same name and signature again replaces the earlier handler.
    methods_[method + signature] = Method{method, signature, std::move(handler)};
}

void FakeJavaHost::answer(const std::string& method, const std::string& text) {
    // Fits only methods without parameters that return a string; others go through on().
    on(method, "()Ljava/lang/String;", [text](const std::vector<Value>&) { return text; });
}

void FakeJavaHost::accept(const std::string& method, const std::string& signature) { on(method, signature, nullptr); }

int FakeJavaHost::count(const std::string& method) const {
    int n = 0;
    // Compares names only, so calls of all overloads are added up.
    for (const Call& c : calls_) n += c.method == method;
    return n;
}

}  // namespace testing_support
