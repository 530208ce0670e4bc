// Pictures of every window in English and German for a reviewer, written when the environment
// variable PAGORO_SCREENSHOT_DIR names a directory (tools/screenshot.sh sets it); skipped otherwise.

#include <QCoreApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>
#include <cstdlib>

#include "ConfigWindowFixture.h"
#include "config/FileTypes.h"
#include "text/TextCatalogue.h"
#include "ui/AddressDialog.h"
#include "ui/FileTypeDialog.h"
#include "ui/FrameChooserDialog.h"
#include "links/PermanentLinks.h"
#include "ui/LinkEditor.h"
#include "ui/LoginDialog.h"
#include "ui/PermanentLinksWindow.h"
#include "ui/MainWindow.h"
#include "ui/MessageDialog.h"

namespace pagoro {
namespace {

// Framesets nested in each other: a 30% column on the left, and a right one split into rows of 20%
// and the rest. The frame for top.htm has no name, so the picture covers named and unnamed frames.
constexpr char FramesetPage[] =
    "<html><head><title>Frames</title></head><frameset cols=\"30%,70%\">"
    "<frame src=\"menu.htm\" name=\"menu\"><frameset rows=\"20%,*\"><frame src=\"top.htm\">"
    "<frame src=\"main.htm\" name=\"main\"></frameset></frameset></html>";

class Screenshots : public test::ConfigWindowFixture {
protected:
    // A skip in SetUp also keeps the test body from running, so m_directory is set whenever a
    // picture is taken.
    void SetUp() override {
        const char* directory = std::getenv("PAGORO_SCREENSHOT_DIR");
        if (directory == nullptr || *directory == '\0') GTEST_SKIP() << "PAGORO_SCREENSHOT_DIR is not set";
        // The slash lets save append the bare name. The directory must exist already, since saving
        // a pixmap does not create it.
        m_directory = QString::fromLocal8Bit(directory) + "/";
    }

    // Shows the window and lets pending events run, so that layout is settled before the picture
    // is grabbed. The window stays visible; the caller hides it. ASSERT leaves only this helper,
    // so one failed picture does not stop the others.
    void save(QWidget& window, const QString& name) {
        window.show();
        QCoreApplication::processEvents();
        const QPixmap picture = window.grab();
        ASSERT_FALSE(picture.isNull()) << name.toStdString();
        EXPECT_TRUE(picture.save(m_directory + name + ".png")) << name.toStdString();
    }

    QString m_directory;
};

TEST_F(Screenshots, EveryWindowInBothLanguages) {
    startRun("types=0;2;\r\nSlideShow=1\r\n");
    auto* pages = control<QTabWidget>("PageControl2");
    auto* downloadPages = control<QTabWidget>("downloadPages");
    MainWindow mainWindow;
    DialogOptions options;
    MessageDialog messages(options);

    // One full round for each language. The configuration window, main window and message dialog
    // are kept for both rounds, so their captions must change in place; the other dialogs built
    // here are new each time.
    for (const char language : {'e', 'g'}) {
        const QString suffix = language == 'g' ? "-de" : "-en";
        languages.switchTo(language);

        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            const QString pageName = pages->widget(page)->objectName();
            // The download page has tabs of its own: each gets a picture named after both pages,
            // and continue skips the plain picture of the outer page.
            if (pages->widget(page) == control<QWidget>("downloadPage")) {
                for (int sub = 0; sub < downloadPages->count(); ++sub) {
                    downloadPages->setCurrentIndex(sub);
                    save(*window,
                         "ConfigWindow-" + pageName + "-" + downloadPages->widget(sub)->objectName() + suffix);
                }
                continue;
            }
            save(*window, "ConfigWindow-" + pageName + suffix);
        }
        window->hide();

        // The properties dialog needs a chosen file type to show.
        session.fileTypes.select(0);
        window->typeForm().typePropertiesClick();
        save(window->typeForm(), "FileTypeDialog" + suffix);
        window->typeForm().hide();

        mainWindow.LanguageCaptions(language);
        save(mainWindow, "MainWindow" + suffix);
        mainWindow.hide();

        AddressDialog address;
        address.LanguageCaptions(language);
        address.AddressEdit()->setText("https://example.org/");
        save(address, "AddressDialog" + suffix);

        messages.LanguageCaptions(language);
        // ShowMessageDialog does not return until it is answered, so the picture is taken from a
        // timer that fires in its event loop. The click on the last button then ends the dialog;
        // without it the test would hang.
        QTimer::singleShot(0, [&] {
            save(messages, "MessageDialog-message" + suffix);
            messages.buttons().back()->click();
        });
        messages.ShowMessageDialog(pick(texts::ReallyClearTodoList, language, {"12"}), MessageKind::Warning,
                                   language, mbOK | mbCancel);
        // Unlike the question above, the progress form returns at once and stays open until
        // HideProgress, so it can be saved in the normal flow.
        messages.ShowProgress(pick(texts::CompressImportLog, language, {session.state.DownloadDir}), 40,
                              language);
        save(messages, "MessageDialog-progress" + suffix);
        messages.HideProgress();

        FrameChooserDialog frames;  // a fresh one per picture: its miniature is built once
        frames.LanguageCaptions(language);
        frames.showFrames(FramesetPage, "http://example.org/index.htm");
        save(frames, "FrameChooserDialog" + suffix);
        frames.hide();

        PermanentLinks links{[] { return std::string(); }};  // shown only, never written
        // addEmpty returns the index that set fills. This entry has sample values for the table
        // and editor to show, while the one added next stays empty as a second row.
        links.set(links.addEmpty(), "\"anna:pw|http://example.org/daily.gif\";\"http://example.org/\";\"Daily picture\";"
                                    "\"/home/anna/pictures/<date>/\";0;1;1;-100|50;\"1|news\";0;");
        links.addEmpty();
        // The window refers to the editor, and both refer to links, so they are declared in this
        // order and destroyed in reverse.
        LinkEditor editor(links, dialogs);
        PermanentLinksWindow permanent(links, editor, dialogs);
        permanent.LanguageCaptions(language);
        editor.LanguageCaptions(language);
        permanent.showList();
        permanent.ListView1()->selectRow(0);
        save(permanent, "PermanentLinksWindow" + suffix);
        // Returns with the editor still open, so the picture can be taken directly afterwards.
        editor.editEntry(0);
        save(editor, "LinkEditor" + suffix);
        editor.hide();
        permanent.hide();
        LoginDialog login;
        login.LanguageCaptions(language);
        login.prepare("http://example.org");
        save(login, "LoginDialog" + suffix);
        login.hide();
    }
}

}  // namespace
}  // namespace pagoro
