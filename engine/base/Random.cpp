/*
 * Holds the one shared generator, which starts from seed 0 until reseeded.
 */
#include "engine/base/Random.h"

namespace engine {

Random& Random::shared() {
    static Random r;
    return r;
}

}  // namespace engine
