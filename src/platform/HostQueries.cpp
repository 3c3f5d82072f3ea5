/*
 * Answers a host's questions about the running game without changing it. The two network queries
 * read the service only if it already exists, and the third walks down from the running scene,
 * choosing a child with topChild and naming it with typeName.
 */
#include "platform/HostQueries.h"

#include <cxxabi.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <typeinfo>

#include "engine/base/Array.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

#include "net/NetService.h"

extern "C" int gameTransfersRunning(void) {
    const NetService* service = NetService::existingInstance();
    if (!service) return 0;
    const size_t n = service->runningTransferCount();
    // Clamped, as a larger count would not fit the int returned.
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

extern "C" int gameLoggedIn(void) {
    const NetService* service = NetService::existingInstance();
    return service && !service->getSessionID().empty() ? 1 : 0;
}

namespace {

// Gives the object's dynamic type without its namespace: "game::Shop" becomes "Shop". If
// demangling fails, the raw name serves instead.
std::string typeName(const engine::Node& node) {
    const char* raw = typeid(node).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : raw;
    // __cxa_demangle allocates its result with malloc, so it is freed here, after the copy;
    // freeing null does nothing.
    std::free(readable);
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// The child drawn last: the highest z, the later of equals; null when none.
const engine::Node* topChild(const engine::Node& parent) {
    const engine::Node* top = nullptr;
    const engine::Array* children = parent.getChildren();
    for (unsigned i = 0; children && i < children->count(); ++i) {
        const auto* child = dynamic_cast<const engine::Node*>(children->objectAtIndex(i));
        if (child && (!top || child->getZOrder() >= top->getZOrder())) top = child;
    }
    return top;
}

}  // namespace

extern "C" const char* gameShowing(void) {
    // Static, so the returned pointer outlives the call; the next call overwrites the text.
    static std::string showing;
    showing.clear();
    const engine::Scene* scene = engine::Director::instance()->getRunningScene();
    if (!scene) return showing.c_str();
    showing = typeName(*scene);
    // The child drawn last, and its own last (a window in its modal layer).
    const engine::Node* node = scene;
    // Goes two levels down at most and stops early at a node without children, so a scene with one
    // childless layer gives "Scene/Layer".
    for (int depth = 0; depth < 2 && node; ++depth) {
        node = topChild(*node);
        if (node) showing += "/" + typeName(*node);
    }
    return showing.c_str();
}
