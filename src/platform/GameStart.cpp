// The game the library starts: its application delegate, installed when the
// host loads the library.
#include <memory>

#include "engine/app/Application.h"
#include "platform/AppDelegate.h"

namespace {

[[maybe_unused]] const bool installed = [] {
    engine::Application::setFactory([] { return std::make_unique<AppDelegate>(); });
    return true;
}();

}  // namespace
