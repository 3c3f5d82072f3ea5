#pragma once
#include <memory>

namespace engine {

class Application;

// Internals of the entry points, shared with Application and the tests.
namespace hostentry {

// A new application from the installed factory; null without one.
std::unique_ptr<Application> makeApplication();
Application* runningApplication();
// Back to before the first init (tests): the application is destroyed and
// the next init starts again; the keyboard handler and the offscreen
// surface go.
void resetForTests();

}  // namespace hostentry
}  // namespace engine
