#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QUrl>

#include "WidgetTestApplication.h"
#include "support/TempDirectory.h"
#include "ui/DesktopShell.h"

namespace pagoro {
namespace {

// The configured browser gets the page as one argument, blanks and quotes untouched: a page name
// can never run a command of its own.
TEST(DesktopShellTest, ConfiguredBrowserGetsThePageAsOneArgument) {
    test::ensureWidgetApplication();
    test::TempDirectory dir;
    const std::string script = dir.path() + "browser.sh";
    dir.write("browser.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + dir.path() +
                                "args.txt\"\n");
    QFile::setPermissions(QString::fromStdString(script), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    DesktopShell shell([&] { return script; });
    const std::string page = dir.path() + "a b;$(touch x)\"c.htm";
    shell.openPage(page, true);

    std::string args;
    for (int i = 0; i < 100 && args.empty(); ++i) {
        QThread::msleep(20);
        args = dir.read("args.txt");
    }
    const std::string expected =
        "--new-window\n" + QUrl::fromLocalFile(QString::fromStdString(page)).toString().toStdString() + "\n";
    EXPECT_EQ(args, expected);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.path() + "x")));
}

}  // namespace
}  // namespace pagoro
