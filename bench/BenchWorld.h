#pragma once
#include <string>

namespace bench_support {

// The devserver world's configuration tables read into their holders, as
// the loading scene reads them; false with a reason when the world cannot
// be read.
bool loadWorldTables(std::string* error);

// A fresh director on the offscreen frame (drawing through the renderer when
// there is a context), finding the placeholder pictures and the packaged
// texts.
void prepareScreen();

}  // namespace bench_support
