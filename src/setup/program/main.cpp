// The installer: the language window, then the installation of the payload this file carries,
// ending with Pagoro started in its installation mode.

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdio>

#include "platform/Environment.h"
#include "setup/SetupFlow.h"
#include "setup/SetupTexts.h"
#include "setup/program/SetupDialogs.h"
#include "ui/TitleWidth.h"

namespace {

namespace st = pagoro::texts::setup;

// For texts without placeholders; the window title goes to pick directly because it needs a value
// for %1.
QString text(const pagoro::BilingualText& bilingual, char language) {
    return QString::fromStdString(pagoro::pick(bilingual, language));
}

// The language window: "install" stays disabled until a language is chosen, and then speaks it.
// 'e' or 'g'; 0 when the window was closed.
char chooseLanguage() {
    QDialog window;
    window.setWindowTitle(QString::fromStdString(pagoro::pick(st::LanguageWindowTitle, 'e', {PAGORO_VERSION})));
    // The window is as wide as its title needs, so the window manager does not cut it.
    window.setMinimumWidth(pagoro::titleWidth(window.windowTitle()));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(text(st::LanguageQuestion, 'e'), &window));
    auto* english = new QRadioButton(text(st::LanguageName, 'e'), &window);
    auto* german = new QRadioButton(text(st::LanguageName, 'g'), &window);
    layout->addWidget(english);
    layout->addWidget(german);
    auto* install = new QPushButton(text(st::InstallButton, 'e'), &window);
    install->setEnabled(false);
    layout->addWidget(install);
    char language = 0;
    const auto choose = [&](char flag) {
        language = flag;
        install->setText(text(st::InstallButton, flag));
        install->setEnabled(true);
    };
    QObject::connect(english, &QRadioButton::toggled, &window, [&](bool on) { if (on) choose('e'); });
    QObject::connect(german, &QRadioButton::toggled, &window, [&](bool on) { if (on) choose('g'); });
    QObject::connect(install, &QPushButton::clicked, &window, &QDialog::accept);
    return window.exec() == QDialog::Accepted ? language : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Must exist before the first widget. Its exec is not called here: the language window and the
    // messages run event loops of their own.
    QApplication application(argc, argv);
    QApplication::setApplicationName("Pagoro Installation");
    const char language = chooseLanguage();
    // Closing the language window ends the program with status 1 before anything is installed.
    if (language == 0) return 1;
    pagoro::SetupDialogs dialogs;
    pagoro::SetupContext context{dialogs,
                                 language,
                                 QCoreApplication::applicationFilePath().toStdString(),
                                 pagoro::defaultProgramsDir(),
                                 pagoro::DataHome() + "applications/",
                                 pagoro::startDetachedProgram,
                                 [](bool on) {
                                     // Qt stacks override cursors, so a call with true needs a
                                     // matching call with false, or the wait cursor stays.
                                     if (on)
                                         QApplication::setOverrideCursor(Qt::WaitCursor);
                                     else
                                         QApplication::restoreOverrideCursor();
                                 }};
    const pagoro::SetupOutcome outcome = pagoro::runSetup(context);
    // The details of the damage go to the error stream, whatever the status is.
    if (!outcome.damage.empty()) std::fprintf(stderr, "pagoro-setup: %s\n", outcome.damage.c_str());
    return outcome.status;
}
