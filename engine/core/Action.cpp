/*
 * Records the target twice: stop() clears target_, while originalTarget_ keeps the node.
 */
#include "engine/core/Action.h"

namespace engine {

void Action::startWithTarget(Node* target) { originalTarget_ = target_ = target; }

}  // namespace engine
