/*
 * Puts the core's questions, progress reports and file choices on screen. Messages and choice
 * lists run in one long-lived message dialog that is made on first use. While that dialog waits
 * for an answer, a further question gets a temporary dialog and a progress box gets a spare one,
 * so the waiting question stays open. Progress calls share a pointer to the window that holds the
 * box, set by ShowProgress and cleared by HideProgress. File choosers are built afresh for each
 * call and return no value when cancelled.
 */
#include "ui/WidgetDialogs.h"

#include <QFileDialog>
#include <QStringList>

#include "ui/MessageDialog.h"

namespace pagoro {

namespace {

// Filters and extensions as the core writes them: "*.htm;*.html", ".pgr".
std::optional<std::string> runFileDialog(QWidget* parent, const FileChooserRequest& request,
                                         QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, QString::fromStdString(request.title));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The callers ask about overwriting themselves, in Pagoro's own words.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    std::string suffix = request.defaultExtension;
    // Qt takes the suffix without its dot, so ".pgr" becomes "pgr"; a lone "." becomes empty and
    // sets no suffix.
    if (!suffix.empty() && suffix.front() == '.') suffix.erase(0, 1);
    if (!suffix.empty()) dialog.setDefaultSuffix(QString::fromStdString(suffix));
    if (!request.filter.empty()) dialog.setNameFilter(QString::fromStdString(qtFileFilter(request.filter)));
    if (!request.proposed.empty()) dialog.selectFile(QString::fromStdString(request.proposed));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace

std::string qtFileFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    // Parts are taken in pairs: "Pages|*.htm;*.html" gives "Pages (*.htm *.html)". A last name
    // without a pattern is dropped, and an empty filter gives an empty string.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        filters << parts[i] + " (" + patterns.trimmed() + ")";
    }
    return filters.join(";;").toStdString();
}

WidgetDialogs::WidgetDialogs(QWidget* parent) : m_parent(parent) {}

// The progress pointer only refers to one of these two dialogs, so it is not deleted itself.
WidgetDialogs::~WidgetDialogs() {
    delete m_form.data();
    delete m_spare.data();
}

MessageDialog& WidgetDialogs::form() {
    // The pointer turns null if the dialog is destroyed elsewhere, and the next call then makes a
    // new one.
    if (!m_form) m_form = new MessageDialog(options, m_parent);
    return *m_form;
}

MessageDialog& WidgetDialogs::progressForm() {
    // A progress box wanted while a message waits for its answer (from a handler of that
    // message) gets a window of its own instead of closing the message.
    if (!form().isModalBusy()) return form();
    if (!m_spare) m_spare = new MessageDialog(options, m_parent);
    return *m_spare;
}

DialogResult WidgetDialogs::ShowMessageDialog(const std::string& text, MessageKind kind, char language,
                                              unsigned buttons) {
    if (form().isModalBusy()) {
        // Lives on the stack just until its question is answered; the outer question is still
        // pending in the shared dialog afterwards.
        MessageDialog nested(options, m_parent);
        return nested.ShowMessageDialog(text, kind, language, buttons);
    }
    return form().ShowMessageDialog(text, kind, language, buttons);
}

std::vector<std::string> WidgetDialogs::ChooseItems(const std::vector<std::string>& items,
                                                    const std::string& text, char language) {
    if (form().isModalBusy()) {
        MessageDialog nested(options, m_parent);
        return nested.ChooseItems(items, text, language);
    }
    return form().ChooseItems(items, text, language);
}

void WidgetDialogs::ShowProgress(const std::string& text, int position, char language) {
    MessageDialog& target = progressForm();
    // The target can change between calls, for example back from the spare once the message is
    // answered; hiding the old box keeps two from showing at once.
    if (m_progress && m_progress != &target) m_progress->HideProgress();
    m_progress = &target;
    target.ShowProgress(text, position, language);
}

void WidgetDialogs::SetProgress(int position) {
    // Does nothing unless ShowProgress came first.
    if (m_progress) m_progress->SetProgress(position);
}

void WidgetDialogs::SetProgressText(const std::string& line) {
    if (m_progress) m_progress->SetProgressText(line);
}

void WidgetDialogs::HideProgress() {
    if (m_progress) m_progress->HideProgress();
    m_progress = nullptr;
}

std::optional<std::string> WidgetDialogs::chooseSaveFile(const FileChooserRequest& request) {
    return runFileDialog(m_parent, request, QFileDialog::AcceptSave);
}

std::optional<std::string> WidgetDialogs::chooseOpenFile(const FileChooserRequest& request) {
    return runFileDialog(m_parent, request, QFileDialog::AcceptOpen);
}

std::optional<std::string> WidgetDialogs::chooseDirectory(const FileChooserRequest& request) {
    const QString chosen = QFileDialog::getExistingDirectory(m_parent, QString::fromStdString(request.title),
                                                             QString::fromStdString(request.proposed));
    // Cancelling gives an empty string; tested before the slash is added, or a cancel would come
    // back as "/", the root directory.
    if (chosen.isEmpty()) return std::nullopt;
    // Directories are held with a trailing "/".
    return chosen.endsWith('/') ? chosen.toStdString() : chosen.toStdString() + "/";
}

}  // namespace pagoro
