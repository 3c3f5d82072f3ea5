#pragma once
#include <string>

namespace bench_support {

// The devserver world's configuration tables read into their holders, as
// the loading scene reads them; false with a reason when the world cannot
// be read.
bool loadWorldTables(std::string* error);

}  // namespace bench_support
