// Every window in English and German: each opens inside the screen's available area and a
// 1280x800 screen, and shows the whole caption of every label, box and button. Pictures of them
// for a reviewer are written when the environment variable PAGORO_SCREENSHOT_DIR names a directory
// (tools/screenshot.sh sets it).

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <set>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>
#include <cstdlib>

#include "CatalogueTexts.h"
#include "ConfigWindowFixture.h"
#include "config/FileTypes.h"
#include "text/TextCatalogue.h"
#include "ui/AddressDialog.h"
#include "ui/ExportWindow.h"
#include "ui/FileManagerWindow.h"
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

// The title bar's icon and buttons (about 24 pixels each with their gaps).
constexpr int TitleBarDecoration = 4 * 24;

class Screenshots : public test::ConfigWindowFixture {
protected:
    void SetUp() override {
        const char* directory = std::getenv("PAGORO_SCREENSHOT_DIR");
        if (directory != nullptr && *directory != '\0') m_directory = QString::fromLocal8Bit(directory) + "/";
    }

    // No caption of the window is a catalogue text of the other language only.
    void checkLanguage(QWidget& window, const QString& name) {
        const bool german = name.endsWith("-de");
        std::set<std::string> own, otherOnly;
        for (const test::CatalogueText& text : m_catalogue) (german ? own.insert(text.german) : own.insert(text.english));
        for (const test::CatalogueText& text : m_catalogue) {
            // The names of the languages stand in their own language in every window.
            if (text.name.ends_with(":LanguageName")) continue;
            const std::string& other = german ? text.english : text.german;
            if (!other.empty() && text.english != text.german && !own.count(other)) otherOnly.insert(other);
        }
        QStringList captions{window.windowTitle()};
        for (QLabel* label : window.findChildren<QLabel*>())
            if (label->isVisibleTo(&window)) captions << label->text();
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
            if (button->isVisibleTo(&window)) captions << button->text();
        for (QGroupBox* box : window.findChildren<QGroupBox*>())
            if (box->isVisibleTo(&window)) captions << box->title();
        for (QTabWidget* tabs : window.findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
        for (const QString& caption : captions) {
            const std::string plain = QString(caption).remove('&').toStdString();
            EXPECT_FALSE(otherOnly.count(plain) || otherOnly.count(caption.toStdString()))
                << name.toStdString() << " shows \"" << plain << "\" of the other language";
        }
    }

    // The window opens inside the screen's available area and a 1280x800 screen, and every label,
    // box and button shows its whole caption (its text needs no more room than it has).
    void checkFits(QWidget& window, const QString& name) {
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(frame))
            << name.toStdString() << " at " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
            << frame.height();
        EXPECT_TRUE(QRect(0, 0, 1280, 800).contains(frame)) << name.toStdString();
        // A window manager cuts a title that, with its icon and three buttons, is wider than the window.
        const int titleRoom = window.width() - TitleBarDecoration;
        QFont titleFont = QApplication::font();  // title bars show it bold
        titleFont.setBold(true);
        EXPECT_LE(QFontMetrics(titleFont).horizontalAdvance(window.windowTitle()), titleRoom)
            << name.toStdString() << ": the title \"" << window.windowTitle().toStdString() << "\" is cut";
        const auto cut = [&](QWidget* widget, const QString& text) {
            if (!widget->isVisibleTo(&window) || text.isEmpty()) return;
            // A push button's size hint has the style's minimum width: its caption must fit the
            // room the style leaves for it inside the frame.
            auto* push = qobject_cast<QPushButton*>(widget);
            int room = widget->width();
            QSize needed = widget->sizeHint();
            if (push) {
                QStyleOptionButton option;
                option.initFrom(push);
                option.rect = push->rect();
                room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
                needed = QSize(widget->fontMetrics().horizontalAdvance(QString(text).remove('&')),
                               widget->fontMetrics().height());
            }
            const bool wraps = qobject_cast<QLabel*>(widget) && static_cast<QLabel*>(widget)->wordWrap();
            const bool tooWide = !wraps && needed.width() > room;
            const bool tooTall = wraps && widget->heightForWidth(widget->width()) > widget->height();
            EXPECT_FALSE(tooWide || tooTall) << name.toStdString() << ": " << widget->objectName().toStdString()
                                             << " \"" << text.toStdString() << "\" needs " << needed.width() << "x"
                                             << needed.height() << ", has " << room << "x"
                                             << widget->height();
        };
        for (QLabel* label : window.findChildren<QLabel*>())
            if (label->pixmap().isNull()) cut(label, label->text());
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) cut(button, button->text());
    }

    void save(QWidget& window, const QString& name) {
        window.show();
        QCoreApplication::processEvents();
        checkFits(window, name);
        checkLanguage(window, name);
        if (m_directory.isEmpty()) return;
        const QPixmap picture = window.grab();
        ASSERT_FALSE(picture.isNull()) << name.toStdString();
        EXPECT_TRUE(picture.save(m_directory + name + ".png")) << name.toStdString();
    }

    QString m_directory;
    const std::vector<test::CatalogueText> m_catalogue = test::catalogue();
};

TEST_F(Screenshots, EveryWindowInBothLanguages) {
    startRun("types=0;2;\r\nSlideShow=1\r\n");
    auto* pages = control<QTabWidget>("PageControl2");
    auto* downloadPages = control<QTabWidget>("downloadPages");
    MainWindow mainWindow;
    DialogOptions options;
    MessageDialog messages(options);

    QSize englishSize;
    for (const char language : {'e', 'g'}) {
        const QString suffix = language == 'g' ? "-de" : "-en";
        languages.switchTo(language);
        if (language == 'e') {
            window->show();
            QCoreApplication::processEvents();
            englishSize = window->size();
        }

        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            const QString pageName = pages->widget(page)->objectName();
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

        session.fileTypes.select(0);
        window->typeForm().typePropertiesClick();
        save(window->typeForm(), "FileTypeDialog" + suffix);
        window->typeForm().hide();

        mainWindow.LanguageCaptions(language);
        mainWindow.move(100, 100);  // where the start-up would place it; it waits off the screen until then
        save(mainWindow, "MainWindow" + suffix);
        mainWindow.hide();

        AddressDialog address;
        address.LanguageCaptions(language);
        address.AddressEdit()->setText("https://example.org/");
        save(address, "AddressDialog" + suffix);

        messages.LanguageCaptions(language);
        QTimer::singleShot(0, [&] {
            save(messages, "MessageDialog-message" + suffix);
            messages.buttons().back()->click();
        });
        messages.ShowMessageDialog(pick(texts::ReallyClearTodoList, language, {"12"}), MessageKind::Warning,
                                   language, mbOK | mbCancel);
        options.AskAgainShown = true;
        QTimer::singleShot(0, [&] {
            save(messages, "MessageDialog-askAgain" + suffix);
            messages.buttons().back()->click();
        });
        messages.ShowMessageDialog(pick(texts::ReallyClearTodoList, language, {"12"}), MessageKind::Confirmation,
                                   language, mbYes | mbNo);
        QTimer::singleShot(0, [&] {
            save(messages, "MessageDialog-choice" + suffix);
            messages.reject();
        });
        messages.ChooseItems({"http://example.org/a.htm;A page", "http://example.org/b.htm;Another page"},
                             pick(texts::ReallyClearTodoList, language, {"2"}), language);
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
        links.set(links.addEmpty(), "\"anna:pw|http://example.org/daily.gif\";\"http://example.org/\";\"Daily picture\";"
                                    "\"/home/anna/pictures/<date>/\";0;1;1;-100|50;\"1|news\";0;");
        links.addEmpty();
        LinkEditor editor(links, dialogs);
        PermanentLinksWindow permanent(links, editor, dialogs);
        permanent.LanguageCaptions(language);
        editor.LanguageCaptions(language);
        permanent.showList();
        permanent.ListView1()->selectRow(0);
        save(permanent, "PermanentLinksWindow" + suffix);
        editor.editEntry(0);
        save(editor, "LinkEditor" + suffix);
        editor.hide();
        permanent.hide();
        LoginDialog login;
        login.LanguageCaptions(language);
        login.prepare("http://example.org");
        save(login, "LoginDialog" + suffix);
        login.hide();

        // The file manager with its rename dialog, and the export window, over a download
        // directory with one import.
        const std::string dl = dir.path() + "dl/";
        dir.write("dl/24.12.1998/Site/Pagoro.url", "[InternetShortcut]\r\nURL=http://example.org/page.htm\r\n");
        dir.write("dl/24.12.1998/Site/page.htm", "<HTML>page</HTML>");
        FileManagerWindowHooks managerHooks;
        managerHooks.downloadDir = [dl] { return dl; };
        FileManagerWindow manager(dialogs, managerHooks);
        manager.LanguageCaptions(language);
        save(manager, "FileManagerWindow" + suffix);
        DropOffer rename;
        rename.files = {dl + "24.12.1998/Site/page.htm"};
        ASSERT_TRUE(manager.dropOnRename(rename));
        QCoreApplication::processEvents();
        manager.renameDialog().LanguageCaptions(language);
        save(manager.renameDialog(), "RenameDialog" + suffix);
        manager.renameDialog().reject();
        manager.hide();

        ConfigSettings exportSettings;
        exportSettings.setText(Setting::Language, std::string(1, language));
        ExportWindowHooks exportHooks;
        exportHooks.fillReportContext = [&](ReportContext& context) {
            context.DownloadDir = dl;
            context.ProgramDir = dir.path() + "prog/";
            context.DataDir = dir.path() + "data/";
        };
        ExportWindow exporting(dialogs, exportSettings, shell, exportHooks);
        exporting.LanguageCaptions(language);
        exporting.open();
        save(exporting, "ExportWindow" + suffix);
        exporting.hide();
        ExportSearchDialog search;
        search.setLanguage(language);
        search.LanguageCaptions(language);
        save(search, "ExportSearchDialog" + suffix);
        search.hide();
    }

    // Back in English the configuration window is as large as it was: it grows for German
    // captions, and shrinks again.
    languages.switchTo('e');
    window->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->size(), englishSize);
}

}  // namespace
}  // namespace pagoro
