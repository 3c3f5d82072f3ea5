/*
 * Answers lookups by methodId from the method list and its index.
 */
#include "game/data/RMSAction7029.h"

#include "game/data/DataLookup.h"

const MethodInfo* RMSAction7029::getRmsMethodInfoById(int16_t methodId) const {
    return methodsByMethodId_.find(methods, methodId, [](const MethodInfo& m) { return m.methodId; });
}
