#pragma once
// The configuration window: the settings of the configuration in use on nine pages, bound both
// ways to the settings model (a change in the window is in the model at once, so the engine uses it
// at once; a change of the model, from the main window's "+" for example, shows here), the language
// switch of every window, "Save CFG", the download directory with its checks, the proxy store, the
// report colours and the help on every page.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/IniFile.h"
#include "config/SaveConfiguration.h"
#include "platform/Dialogs.h"
#include "ui/HelpPages.h"
#include "ui/LanguageAware.h"

class QMenu;

namespace pagoro {

class Session;
struct ConfigWindowControls;
class FileTypeDialog;

// What the window asks of the other windows; each may be left empty.
struct ConfigWindowHooks {
    // The main window's place, stored while "save window position" is set.
    std::function<WindowGeometry()> mainWindowGeometry;
    // Writes the [LoadPermanent] section of the permanent links list into the saved configuration.
    std::function<void(IniFile&)> writePermanentList;
    // The configuration in use is now this file: the main window's caption and the title follow it.
    std::function<void(const std::string& configFileName)> configurationFileChanged;
    // The export window; "export / delete" is disabled without it.
    std::function<void()> showExport;
};

// Which colour the R, G and B fields edit.
enum class ColourSelector { Background = 0, Link = 1, ActiveLink = 2, VisitedLink = 3, Text = 4 };

class ConfigWindow : public QWidget, public LanguageAware {
public:
    // Binds to session.settings and session.fileTypes, and keeps session.state.DownloadDir (and the
    // import flows' copy) following the directory field. Registers itself and its file type dialog
    // with languages; a change of the Language setting switches every registered window. The
    // session need not be started yet: the window shows the values the start-up loads later. The
    // session, dialogs, help and languages must outlive the window.
    ConfigWindow(Session& session, Dialogs& dialogs, HelpPages& help, LanguageRegistry& languages,
           ConfigWindowHooks hooks = {}, QWidget* parent = nullptr);
    ~ConfigWindow() override;

    void setHooks(ConfigWindowHooks hooks);

    void LanguageCaptions(char language) override;
    char language() const { return m_language; }

    // Centred on the screen on the page "save", the directory field focused (no directory set yet).
    void showDirectoryPage();
    // Centred on the page "import", the browser field focused (an import from the browser without one).
    void showBrowserPage();
    // The main window's "configure": centred, restored and in front.
    void showCentred();
    // Started for configuring ("/config"): just below the main window.
    void showBelow(const QWidget& mainWindow);

    // Handlers of the controls, callable like a click.
    void LanguageGroupClick(int item);  // 0 English, 1 Deutsch
    void verzeichniseditExit();
    void BitBtn2Click();
    SaveResult SaveCfgClick();
    void LoadMainProxiesButtonClick();
    void LogCompButtonClick();
    void GetBrowserButtonClick();
    void selectColour(ColourSelector selector);
    ColourSelector selectedColour() const { return m_colourSelector; }
    // The file type dialog of the page "types" ("add", "properties", a double click in the list).
    FileTypeDialog& typeForm() { return *m_typeForm; }

    // The help context of the page (or bar) holding the widget; the window's own context elsewhere.
    int helpContextOf(const QWidget* widget) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void bindControls();
    void refresh(Setting setting);
    void refreshAll();
    void applyEnabling();
    void fitPageTabs();
    int m_baseWidth = 0;    // the window's width for its controls, before the tabs are fitted
    int m_ownWidth = 0;     // the widest width fitPageTabs wanted: up to it, no user widened the window
    void refreshProxyStore();
    void refreshColours();
    void refreshTypes();
    void setDownloadDir(const std::string& directory);
    void popUpHelp(int context, const QPoint& globalPosition);

    Session& m_session;
    Dialogs& m_dialogs;
    HelpPages& m_help;
    LanguageRegistry& m_languages;
    ConfigWindowHooks m_hooks;
    std::unique_ptr<ConfigWindowControls> m_ui;
    char m_language = 'e';
    ColourSelector m_colourSelector = ColourSelector::Background;
    int m_subscription = 0;
    std::function<void()> m_previousTypesListener;
    QMenu* m_helpMenu = nullptr;
    FileTypeDialog* m_typeForm = nullptr;
    int m_helpMenuContext = 0;
};

}  // namespace pagoro
