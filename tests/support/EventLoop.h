#pragma once
// The tests' Qt event loop: test servers and the engine under test run on it while a test waits.

#include <functional>

namespace pagoro::test {

// Creates the process's QCoreApplication unless one exists (test programs start without one).
void ensureCoreApplication();

// Runs the event loop until done() holds or timeoutMs have passed; returns done().
bool spinUntil(const std::function<bool()>& done, int timeoutMs);

// Runs the event loop for ms milliseconds.
void spinFor(int ms);

}  // namespace pagoro::test
