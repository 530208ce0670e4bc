#include "import/ImportFlows.h"

#include <QDate>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "import/DirectImportRecord.h"
#include "import/ImportDirectoryShown.h"
#include "import/ImportLog.h"
#include "import/ImportReportRecord.h"
#include "import/LocalNaming.h"
#include "import/PagoroShortcut.h"
#include "import/QueueRecord.h"
#include "import/StoredLogin.h"
#include "platform/ContainedPath.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "text/PagoroInfo.h"
#include "text/StringHelpers.h"
#include "text/TextCatalogue.h"
#include "text/UrlHelpers.h"

namespace pagoro {

namespace {

constexpr std::string_view LocalImportTitle = "local import";
constexpr std::string_view PlaceholderTitle = "Pagoro-Link";

void call(const std::function<void()>& hook) {
    if (hook) hook();
}

void show(const std::function<void(const std::string&)>& hook, const std::string& text) {
    if (hook) hook(text);
}

bool isFileURL(std::string_view url) { return startsWithNoCase(url, "file:"); }

// A file reference as a browser or a drop gives it: "file:", or a drive letter ("c|", "c:", "c%7c").
bool isLocalReference(std::string_view url) {
    if (isFileURL(url)) return true;
    if (url.size() > 1 && (url[1] == '|' || url[1] == ':')) return true;
    return url.size() >= 4 && asciiLower(url.substr(1, 3)) == "%7c";
}

// Pagoro's own shortcut in an import directory ("Pagoro.url", or the older "Pagoro.ini").
bool isPagoroShortcut(const std::string& path) {
    const std::string name = asciiLower(fileNamePart(path));
    return name == "pagoro.url" || name == "pagoro.ini";
}

// Any other internet shortcut (a desktop's "News.url") only told the address: its directory is no
// download, and verifying it there would overwrite the shortcut with the page.
bool isForeignShortcut(const std::string& path) {
    const std::string extension = asciiLower(getExtension(fileNamePart(path)));
    return (extension == ".url" || extension == ".desktop") && !isPagoroShortcut(path);
}

bool copyReplacing(const std::string& source, const std::string& target) {
    if (!usableInside(target)) return false;
    std::error_code error;
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

// "show directory" for a page the import saved itself (the engine shows those it saves).
void showImportDirectory(ImportContext& context, const std::string& pagePath) {
    if (context.settings.boolean(Setting::ShowDir))
        showImportDirectoryOnce(context.shell, context.openedDirectories, pagePath);
}

// The saved page and the slide-show page beside it are now out of date in the reports.
void reportFiles(ImportContext& context, const std::string& pagePath) {
    show(context.reportFile, pagePath);
    show(context.reportFile, directoryPart(pagePath) + "PagoroSL.htm");
}

// The address for the import's line: with the login it was given (as a prefix), else with the one
// the user is asked for.
std::string loginAddress(ImportContext& context, const std::string& url) {
    const LoginAddress given = splitLogin(url);
    if (!given.userName.empty()) return url;
    if (!context.settings.boolean(Setting::UsePassword) || !context.getPassword) return url;
    return context.getPassword(url) + url;
}

bool isLater(const ImportContext& context) { return context.later && context.later(); }

// The page is fetched from the net by the engine.
void queueDirectImport(ImportContext& context, const std::string& url, const std::string& pagePath) {
    DownloadListSink& downloads = context.pageSaving.downloads;
    downloads.insertAtTop(directImportLine(loginAddress(context, url), pagePath, context.settings), isLater(context));
    downloads.loadlist();
    call(context.enableImportButton);
}

bool saveAndLocalize(ImportContext& context, const std::string& pagePath, const std::string& baseURL) {
    return LoadLocalAndSaveLocal(context.pageSaving, pagePath, baseURL, context.settings.integer(Setting::Level),
                                 pagePath);
}

// The browser saves its page to the page path; when it cannot, the user may fetch the page directly
// or wait for the browser and try again. False when the user cancelled.
bool importFromBrowser(ImportContext& context, const std::string& url, const std::string& pagePath) {
    // Waiting for a document that never comes would only delay the page.
    if (!context.browser.handsOverDocument()) {
        queueDirectImport(context, url, pagePath);
        return true;
    }
    // The browser's session goes with the import before any of its lines is queued: the pages the
    // import fetches itself (its links, or the page when it is fetched after all) are asked for
    // with the cookies the user's browser sends.
    if (context.takeBrowserCookies) context.takeBrowserCookies(context.browser.sessionCookies(url));
    if (context.browser.saveDocument(pagePath)) {
        showImportDirectory(context, pagePath);
        saveAndLocalize(context, pagePath, url);
        return true;
    }
    const char language = context.languageFlag();
    const BilingualText* question = &texts::BrowserImportFailed;
    while (true) {
        context.dialogs.options.YesCaption = pick(texts::DirectImportButton, language);
        context.dialogs.options.NoCaption = pick(texts::TryAgainButton, language);
        const DialogResult answer = context.dialogs.ShowMessageDialog(pick(*question, language),
                                                                      MessageKind::Confirmation, language,
                                                                      mbYes | mbNo | mbCancel);
        if (answer == DialogResult::Yes) {
            queueDirectImport(context, url, pagePath);
            return true;
        }
        if (answer != DialogResult::No) return false;
        if (sizeOfFile(pagePath) < 0) {
            question = &texts::BrowserFileNotAvailable;
        } else if (saveAndLocalize(context, pagePath, url)) {
            showImportDirectory(context, pagePath);
            return true;
        } else {
            question = &texts::BrowserFileNotAccessible;
        }
    }
}

void showCopyFailure(ImportContext& context, const std::string& source, const std::string& pagePath) {
    const char language = context.languageFlag();
    context.dialogs.ShowMessageDialog(pick(texts::ImportCopyFailed, language, {source, pagePath}),
                                      MessageKind::Warning, language, mbOK);
}

void endImport(ImportContext& context) { context.importFinished = true; }

// The messages that found no address offer the field to type one in, where the windows have one.
void offerAddressField(ImportContext& context, char language) {
    if (!context.enterAddress) return;
    context.dialogs.options.ExtraButtonCaption = pick(texts::EnterAddressButton, language);
    context.dialogs.options.OnExtraButton = context.enterAddress;
}

}  // namespace

void getallClick(ImportContext& context) {
    context.importFinished = false;
    dividebuttonClick(context);
}

void dividebuttonClick(ImportContext& context) {
    newIMPORT(context);
    context.importFinished = true;
}

void newIMPORT(ImportContext& context) {
    const ConfigSettings& settings = context.settings;
    const char language = context.languageFlag();
    Dialogs& dialogs = context.dialogs;
    call(context.clearAutoClose);

    std::string url, title;
    std::string sourceFile;  // the file chosen in the open dialog
    std::string baseURL;     // the accepted address of the "Pagoro.url" beside it
    if (settings.boolean(Setting::BrowserImport)) {
        // An empty Browser setting means the desktop's browser; only without one is there none.
        if (settings.text(Setting::Browser).empty() && !context.browser.hasDesktopBrowser()) {
            call(context.showBrowserSettings);
            offerAddressField(context, language);
            dialogs.ShowMessageDialog(pick(texts::NoBrowserSelected, language), MessageKind::Confirmation, language,
                                      mbOK);
            return endImport(context);
        }
        if (const auto page = context.browser.CapURL()) {
            url = page->url;
            title = page->title;
        }
        show(context.showAddress, displayURL(url));
    } else {
        FileChooserRequest request;
        request.proposed = effectiveDownloadDir(context);
        request.filter = pick(texts::HtmlFilesFilter, language);
        const auto chosen = dialogs.chooseOpenFile(request);
        if (!chosen || chosen->empty()) return endImport(context);
        sourceFile = *chosen;
        title = LocalImportTitle;
        url = "file:" + sourceFile;
        show(context.showAddress, "");
        const std::string stored = readImportAddress(directoryPart(sourceFile));
        if (!stored.empty()) {
            show(context.showAddress, displayURL(stored));
            if (dialogs.ShowMessageDialog(pick(texts::UsePagoroUrlAsBase, language, {displayURL(stored)}),
                                          MessageKind::Confirmation, language, mbYes | mbNo) == DialogResult::Yes)
                baseURL = stored;
        }
        if (baseURL.empty()) show(context.showAddress, url);
    }
    // The login of the address goes into the import's line alone: names, the import log,
    // "Pagoro.url", the report records and what is shown hold none.
    const std::string fetchURL = loginAsPrefix(url);
    url = splitLogin(fetchURL).url;
    title = displayURL(title);
    show(context.showTitle, title);

    if (trim(url).empty()) {
        call(context.bringToFront);
        offerAddressField(context, language);
        dialogs.ShowMessageDialog(pick(texts::FoundNoURL, language), MessageKind::Message, language, mbOK);
        return endImport(context);
    }
    if (isFileURL(url)) url = getlocalname(url);

    const std::string downloadDir = effectiveDownloadDir(context);
    const std::string importDir = importDirectory(downloadDir, settings.boolean(Setting::SaveDateDir), title, url);
    if (!checkAndSaveImport(context, url, importDir)) return endImport(context);
    if (!forcedirectoriesPLUS(importDir, dialogs, language, &context.pageSaving.importAborted))
        return endImport(context);
    const std::string pagePath = importPageName(importDir, url, settings.boolean(Setting::CgiToHTML));

    show(context.reportImportLine, importReportRecord(currentDateTime().date(), pagePath, downloadDir, title));
    reportFiles(context, pagePath);
    writePagoroShortcut(importDir, url);

    if (isFileURL(url)) {
        const std::string source = sourceFile.empty() ? localFilePath(url) : sourceFile;
        if (!copyReplacing(source, pagePath)) {
            showCopyFailure(context, source, pagePath);
            return endImport(context);
        }
        showImportDirectory(context, pagePath);
        // Without an accepted address the file's own "file:" address is the base, so its relative
        // links name the files beside it and the copy is complete.
        saveAndLocalize(context, pagePath, baseURL.empty() ? url : baseURL);
        context.pageSaving.downloads.localCopyEnded(url, pagePath, true);
    } else if (settings.integer(Setting::LoadFromNet) != 0) {
        queueDirectImport(context, fetchURL, pagePath);
    } else if (!importFromBrowser(context, fetchURL, pagePath)) {
        return endImport(context);
    }

    call(context.bringToFront);
    context.pageSaving.downloads.loadlist();
}

void newdragdropdivideClick(ImportContext& context, std::string url, std::string title, bool logFlag,
                            std::string existingPath) {
    const ConfigSettings& settings = context.settings;
    const char language = context.languageFlag();
    Dialogs& dialogs = context.dialogs;
    call(context.clearAutoClose);
    call(context.clearLinkList);
    title = displayURL(title);
    show(context.showTitle, title);
    url = trim(url);
    if (isForeignShortcut(existingPath)) existingPath.clear();

    // A dropped page that Pagoro saved knows its address and the links it was saved with.
    LinkLists lists;
    if (isLocalReference(url)) {
        url = getlocalname(url);
        const std::string file = localFilePath(url);
        if (existingPath.empty() && sizeOfFile(file) >= 0) {
            std::string address = readPagoroInfo(file, &lists.savelinks, &lists.loadinglinks, &lists.pagelinks);
            if (address.empty()) address = readImportAddress(directoryPart(file));
            if (!address.empty()) {
                existingPath = file;
                url = address;
            }
        }
    }
    // The login of the address goes into the import's line alone: names, the import log,
    // "Pagoro.url", the report records and what is shown hold none.
    const std::string fetchURL = loginAsPrefix(url);
    url = splitLogin(fetchURL).url;
    show(context.showAddress, url);

    const bool placeholder = title.find(PlaceholderTitle) != std::string::npos;
    bool asked = false;
    bool verify = false;
    if (!existingPath.empty() && !placeholder) {
        asked = true;
        dialogs.options.YesCaption = pick(texts::VerifyButton, language);
        dialogs.options.NoCaption = pick(texts::NewDownloadButton, language);
        dialogs.options.ShowLogo = language == 'g';
        const DialogResult answer = dialogs.ShowMessageDialog(pick(texts::VerifyOrNewDownload, language),
                                                              MessageKind::Confirmation, language,
                                                              mbYes | mbNo | mbCancel);
        if (answer != DialogResult::Yes && answer != DialogResult::No) return endImport(context);
        verify = answer == DialogResult::Yes;
    }

    // In place: the existing download is verified, or a placeholder is replaced by its page.
    const bool inPlace = !existingPath.empty() && (verify || !asked);
    std::string importDir;
    if (inPlace) {
        importDir = directoryPart(existingPath);
    } else {
        lists = LinkLists{};
        const std::string directoryTitle = textToFilename(title).empty() ? std::string("dir") : title;
        importDir = importDirectory(effectiveDownloadDir(context), settings.boolean(Setting::SaveDateDir),
                                    directoryTitle, url);
    }
    if (!asked && logFlag && !checkAndSaveImport(context, url, importDir)) return endImport(context);
    if (!forcedirectoriesPLUS(importDir, dialogs, language, &context.pageSaving.importAborted))
        return endImport(context);

    const bool CgiToHTML = settings.boolean(Setting::CgiToHTML);
    std::string pagePath;
    if (inPlace && !isPagoroShortcut(existingPath)) {
        pagePath = importDir + fileNamePart(existingPath);
        if (CgiToHTML) pagePath = cgiTOhtml(pagePath);
    } else {
        // The name the first import gave the page, so a re-check replaces that page.
        pagePath = importPageName(importDir, url, CgiToHTML);
        writePagoroShortcut(importDir, url);
    }

    if (isFileURL(url)) {
        const std::string source = localFilePath(url);
        if (!copyReplacing(source, pagePath)) {
            showCopyFailure(context, source, pagePath);
            return endImport(context);
        }
        showImportDirectory(context, pagePath);
        saveAndLocalize(context, pagePath, url);
        // The copied page is counted and reported like a fetched one.
        context.pageSaving.downloads.localCopyEnded(url, pagePath, true);
    } else {
        context.pageSaving.downloads.insertAtTop(
            recheckImportLine(loginAddress(context, fetchURL), pagePath, settings, lists), isLater(context));
    }

    reportFiles(context, pagePath);
    context.pageSaving.downloads.updatetitle();
    context.pageSaving.downloads.loadlist();
    call(context.enableImportButton);
    endImport(context);
}

}  // namespace pagoro
