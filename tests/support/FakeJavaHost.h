#pragma once
// A Java host for tests without a JVM: JNI function tables whose static
// calls on one host class are answered by C++ handlers, with every call
// recorded. Installed as the JNI helper's VM for the object's lifetime (one
// at a time, main thread only). A method without a handler is missing, as
// is any other class.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace testing_support {

class FakeJavaHost {
public:
    // A call's arguments in order: texts as UTF-8, ints in `number`.
    struct Value {
        bool isText = false;
        std::string text;
        int number = 0;
        bool operator==(const Value&) const = default;
    };
    struct Call {
        std::string method;
        std::vector<Value> args;
    };
    // Answers a text for "...Ljava/lang/String;" methods; ignored otherwise.
    using Handler = std::function<std::string(const std::vector<Value>&)>;

    explicit FakeJavaHost(std::string hostClass = "com/tervalun/Palvorin/GetMessage");
    ~FakeJavaHost();
    FakeJavaHost(const FakeJavaHost&) = delete;
    FakeJavaHost& operator=(const FakeJavaHost&) = delete;

    void on(const std::string& method, const std::string& signature, Handler handler);
    // A "()Ljava/lang/String;" method answering text.
    void answer(const std::string& method, const std::string& text);
    // A method that records its calls and does nothing else.
    void accept(const std::string& method, const std::string& signature);

    const std::vector<Call>& calls() const { return calls_; }
    int count(const std::string& method) const;
    void clearCalls() { calls_.clear(); }
    // Java strings not yet deleted (a leak check).
    size_t liveStrings() const { return strings_.size(); }

    // Used by the function tables.
    struct Method {
        std::string name, signature;
        Handler handler;
    };
    static FakeJavaHost* current();
    std::string hostClass_;
    std::map<std::string, Method> methods_;  // by name + signature
    std::vector<Call> calls_;
    std::set<void*> strings_;
};

}  // namespace testing_support
