#pragma once
#include <memory>

namespace engine::gl {

// shared() makes the one instance on first use; purgeShared() destroys it
// (tests, shutdown), and the next shared() starts afresh. T befriends this
// class when its constructor is private. Main thread only.
template <class T>
class SharedInstance {
public:
    static T& shared() {
        auto& s = slot();
        if (!s) s.reset(new T());
        return *s;
    }
    static void purgeShared() { slot().reset(); }

private:
    static std::unique_ptr<T>& slot() {
        static std::unique_ptr<T> instance;
        return instance;
    }
};

}  // namespace engine::gl
