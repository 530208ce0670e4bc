#pragma once
// A small download tree for the file manager and export tests, made on disk by the test: day
// directories with imports as the import flows leave them (Pagoro.url, the page, its "-links" and
// "-img" directories, a slide show), day pages and logs, the report frameset, and a directory
// outside the download directory that nothing may ever touch. Dialogs answer by script.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "config/ConfigSettings.h"
#include "platform/Environment.h"
#include "reports/ReportContext.h"
#include "reports/ReportPageContext.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDirectory.h"

namespace pagoro::test {

// Scripted dialogs that also press the progress box's cancel button when asked to, and untick
// "ask next time again ?" for the next question.
class FilesDialogs : public ScriptedDialogs {
public:
    std::function<void()> progressCancel;  // the cancel button of the progress box on screen
    bool untickAskAgain = false;

    void ShowProgress(const std::string& text, int position, char language) override {
        if (options.OnExtraButton) progressCancel = options.OnExtraButton;
        ScriptedDialogs::ShowProgress(text, position, language);
    }
    DialogResult ShowMessageDialog(const std::string& text, MessageKind kind, char language,
                                   unsigned buttons) override {
        if (untickAskAgain && options.AskAgainShown) options.AskAgainChecked = false;
        return ScriptedDialogs::ShowMessageDialog(text, kind, language, buttons);
    }
    // The texts of all messages asked so far.
    std::vector<std::string> texts() const;
};

class FilesTree {
public:
    FilesTree();

    // An import as the import flows leave it: DownloadDir/day/import/ with Pagoro.url naming the
    // address and the saved page named after it.
    std::string addImport(const std::string& day, const std::string& import, const std::string& url,
                          const std::string& page);
    // A file below the root of the temporary directory; its full path.
    std::string write(const std::string& relative, const std::string& content = "x") const {
        return m_temp.write(relative, content);
    }
    bool exists(const std::string& relative) const;
    // The relative paths of all entries (files, directories, links) below a directory, sorted.
    std::vector<std::string> entriesBelow(const std::string& relative) const;

    // The standard tree:
    //   dl/all.htm, dl/report.htm
    //   dl/D1/report.htm, report.log; D1/News/ index.htm (http://news.example/index.htm) with
    //     index.htm-links/more.htm (+ more.htm-links/deep.htm, more.htm-img/p.gif), index.htm-img/logo.gif,
    //     PagoroSL.htm
    //   dl/D2/report.htm, report.log; D2/Shop/ offers.htm; D2/Blog/ start.htm
    //   outside/keep.htm, outside/dir/inner.htm
    void buildStandard();

    // The report context of the download directory.
    ReportPageContext context();

    TempDirectory m_temp;
    std::string root, downloadDir, outside;
    ConfigSettings settings;
    FilesDialogs dialogs;
    ReportContext logs;
};

}  // namespace pagoro::test
