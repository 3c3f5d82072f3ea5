/*
 * Builds reference-counted Data objects, moving the bytes in without a copy.
 */
#include "engine/support/Data.h"

namespace engine {

Data* Data::create(std::vector<uint8_t> bytes) {
    return createWithInit(new Data(std::move(bytes)), [](Data*) { return true; });
}

}  // namespace engine
