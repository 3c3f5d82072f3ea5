#pragma once

// The singleton operations every data holder shares:
//
//   class MainCityData : public DataSingleton<MainCityData> { ... };
//
// instance()      the holder, created empty on first use; never null.
// forceInstance() destroys the present holder and makes a fresh empty one
//                 current (every reply reader and table parser calls it
//                 first, so each reply replaces the whole previous state).
// freeInstance()  destroys the holder, if any; the next instance() makes a
//                 fresh one.
//
// A pointer from instance() is valid only until the next forceInstance() or
// freeInstance(). Holders are used on the main thread only, so there is no
// lock. A holder still alive at exit is not destroyed (no order problems
// between holders at shutdown). T needs an accessible default constructor.
template <class T>
class DataSingleton {
public:
    static T* instance() {
        if (!current_) current_ = new T();
        return current_;
    }

    static T* forceInstance() {
        freeInstance();
        current_ = new T();
        return current_;
    }

    static void freeInstance() {
        T* old = current_;
        current_ = nullptr;
        delete old;
    }

protected:
    DataSingleton() = default;
    ~DataSingleton() = default;

private:
    static inline T* current_ = nullptr;
};
