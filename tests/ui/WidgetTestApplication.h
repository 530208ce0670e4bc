#pragma once
// The windows' tests need a QApplication (not only a QCoreApplication) before any widget exists.

namespace pagoro::test {

// Creates the process's QApplication on the offscreen platform unless one exists; call it
// before test::ensureCoreApplication() or any widget.
void ensureWidgetApplication();

}  // namespace pagoro::test
