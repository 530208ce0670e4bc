#pragma once
// The small box that shows one page being fetched into memory (loadStreamFromNet): the address,
// the bytes received, a bar and a cancel button. Cancelling or closing the box aborts the fetch.

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ui/LanguageAware.h"

class QLabel;
class QProgressBar;
class QToolButton;

namespace pagoro {

class ConfigSettings;
class CurlMulti;
class Dialogs;
class HttpTransfer;

class PageLoadingBox : public QDialog, public LanguageAware {
public:
    // dialogs shows the failure message.
    explicit PageLoadingBox(Dialogs& dialogs, QWidget* parent = nullptr);
    ~PageLoadingBox() override;

    // The settings that name the proxy (none: no proxy).
    void setSettings(const ConfigSettings* settings) { m_settings = settings; }
    // The window the box stands below, as wide as it; none: centred on the screen.
    void setMainWindow(QWidget* window) { m_mainWindow = window; }
    // Brings the program to the front before a failure is reported.
    std::function<void()> bringToFront;

    // Fetches address (sending referrer) into target, showing the box titled title while it
    // works and letting the event loop run. True when the document was received; false after a
    // failure (reported as a warning) or an abort (not reported). target changes only on success.
    bool loadStreamFromNet(const std::string& address, const std::string& referrer, const std::string& title,
                           std::string& target);
    // Aborts the fetch under way.
    void cancelButtonClick();
    bool isLoading() const { return m_transfer != nullptr; }

    // Escape: aborts like the cancel button.
    void reject() override;
    void LanguageCaptions(char language) override;

    QLabel* Label1() const { return m_label1; }
    QLabel* Label2() const { return m_label2; }
    QProgressBar* ProgressBar1() const { return m_progressBar1; }
    QToolButton* cancelButton() const { return m_cancelButton; }

    // A title of more than 42 characters as its first 27, " ... " and its last 12 characters.
    static std::string shownTitle(std::string_view title);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Outcome;
    void startRequest(const std::string& url, const std::string& firstURL, const std::string& referrer,
                      int redirects, Outcome& outcome);
    void place();
    void showReceived(std::int64_t received, std::int64_t announced);

    Dialogs& m_dialogs;
    const ConfigSettings* m_settings = nullptr;
    QWidget* m_mainWindow = nullptr;
    char m_language = 'e';
    std::unique_ptr<CurlMulti> m_multi;  // made on first use, kept for the rest of the run
    HttpTransfer* m_transfer = nullptr;  // the request under way

    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QProgressBar* m_progressBar1 = nullptr;
    QToolButton* m_cancelButton = nullptr;
};

}  // namespace pagoro
