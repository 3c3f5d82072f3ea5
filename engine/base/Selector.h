#pragma once
#include "engine/base/Object.h"

namespace engine {

class Node;

// Member-function callbacks of engine objects. They compare equal when they
// name the same function, so a scheduled selector can be found again.
using UpdateSelector = void (Object::*)(float);           // timers, per-frame updates
using CallSelector = void (Object::*)();                  // plain call-backs
using NodeSelector = void (Object::*)(Node*);             // call-back with the acting node
using NodeDataSelector = void (Object::*)(Node*, void*);  // call-back with node and data
using ObjectSelector = void (Object::*)(Object*);         // notifications, clicks

// sel(&MyClass::method): the member of a class derived from Object as an
// engine selector.
template <class T>
UpdateSelector sel(void (T::*f)(float)) { return static_cast<UpdateSelector>(f); }
template <class T>
CallSelector sel(void (T::*f)()) { return static_cast<CallSelector>(f); }
template <class T>
NodeSelector sel(void (T::*f)(Node*)) { return static_cast<NodeSelector>(f); }
template <class T>
NodeDataSelector sel(void (T::*f)(Node*, void*)) { return static_cast<NodeDataSelector>(f); }
template <class T>
ObjectSelector sel(void (T::*f)(Object*)) { return static_cast<ObjectSelector>(f); }

}  // namespace engine
