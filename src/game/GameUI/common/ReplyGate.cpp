

/*
 * Tracks the numbers of a window's open requests in asked_ and matches replies against them.
 * Asking notes the last number before a send and adds the later ones afterwards; hear and failed
 * each strike off the number they match.
 */
#include "game/GameUI/common/ReplyGate.h"

#include <algorithm>

#include "CCKit/CCKitTouch.h"
#include "engine/core/Node.h"
#include "net/ByteArray.h"
#include "net/NetService.h"

ReplyGate::Asking::Asking(ReplyGate& gate) : gate_(gate), before_(lastRequest()) {
    if (gate_.window_) const_cast<engine::Node*>(gate_.window_)->retain();
}

ReplyGate::Asking::~Asking() {
    // Remember first, release last: the release may destroy the window and a gate it holds.
    gate_.remember(before_);
    if (gate_.window_) const_cast<engine::Node*>(gate_.window_)->release();
}

uint32_t ReplyGate::lastRequest() {
    return NetService::Instance()->lastRequest();
}

void ReplyGate::remember(uint32_t before) {
    // Requests are numbered in the order they start.
    for (uint32_t n = lastRequest(); n != before; --n) asked_.push_back(n);
}

bool ReplyGate::answered(const ByteArray* msg) {
    // Request number 0 matches no request.
    if (!msg || msg->request == 0) return false;
    const auto it = std::find(asked_.begin(), asked_.end(), msg->request);
    if (it == asked_.end()) return false;
    asked_.erase(it);
    return true;
}

ReplyGate::Heard ReplyGate::hear(const ByteArray* reply) {
    if (!reply) return kNotHeard;
    if (answered(reply)) return kOwnAnswer;
    return isShown(window_) ? kUnasked : kNotHeard;
}

bool ReplyGate::failed(const ByteArray* msg) {
    return answered(msg);
}

bool ReplyGate::isShown(const engine::Node* node) {
    return node && node->isRunning() && isVisibleUpToRoot(node);
}
