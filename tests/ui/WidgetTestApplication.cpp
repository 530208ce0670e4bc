/*
 * Creates the one QApplication; argc and argv are static because Qt requires them to outlive the
 * application.
 */
#include "WidgetTestApplication.h"

#include <QApplication>

namespace pagoro::test {

void ensureWidgetApplication() {
    if (QCoreApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

}  // namespace pagoro::test
