#pragma once
// The configuration tables of a world of realistic size: the devserver's
// world with its lists grown to 2,000 market items, 300 heroes, 500 skill
// levels, 50 chapters of 10 stages and 100 player levels (other lists to a
// few dozen records).
#include <string>
#include <utility>
#include <vector>

namespace bench_support {

struct Tables {
    std::vector<std::pair<int, std::string>> bodies;  // in chain order, as the parsers read them
    size_t bytes = 0;
};

// Built once; empty when the world cannot be read.
const Tables& tables();

}  // namespace bench_support
