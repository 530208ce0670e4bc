/*
 * Deletes and renames downloaded pages within the download directory, together with the report
 * pages, address book lines and directories that depend on them. A drop becomes a DroppedLink in
 * fileManagerDrop; deletelink then works in one go, while a rename passes a RenameRequest from
 * renamelink through renameClick to renaming. Each operation builds its own DownloadArea from
 * m_downloadDir, so that directory must be set first. A finished deletion and a rename attempt
 * both end in changed(), which rebuilds the reports or leaves m_reportsPending set for closing().
 */
#include "files/FileManager.h"

#include <filesystem>
#include <system_error>

#include "config/IniFile.h"
#include "files/DirectoryOperations.h"
#include "files/DownloadArea.h"
#include "files/FilesTexts.h"
#include "import/AddressBook.h"
#include "import/LocalNaming.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "reports/ReportLogs.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace fs = std::filesystem;

namespace pagoro {

namespace {

namespace tx = texts::files;

constexpr std::string_view DefaultDocumentName = "document.htm";

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

// The directory of a path, without its trailing "/".
std::string parentDirectory(const std::string& path) {
    // The inner trim lets a directory written with a closing slash yield its parent: /d/day/S/
    // becomes /d/day/S, then /d/day/, then /d/day.
    return withoutTrailingSlash(directoryPart(withoutTrailingSlash(path)));
}

// The dropped entry's path: the local file, else the file the "file:" URL names. A browser escapes
// more than the fixed set of escapes; the fully decoded form is taken when only it exists.
std::string entryPath(const std::string& localFile, const std::string& url) {
    if (!localFile.empty()) return localFile;
    const std::string path = fileURLToPath(url);
    // A negative size means there is no such file, so the plain conversion wins whenever it names
    // an existing one.
    if (sizeOfFile(path) < 0 && startsWithNoCase(url, "file:")) {
        const std::string decoded = localFilePath(url);
        if (sizeOfFile(decoded) >= 0) return decoded;
    }
    return path;
}

// The import's own page: the name the import gave the page of the imported address.
bool isImportedPage(const std::string& name, const std::string& address) {
    // Without a recorded address no page counts as the import's own, and deletelink then spares
    // the directory tree.
    if (address.empty()) return false;
    if (getURLFilename(address, "") == name) return true;
    const std::string local =
        safeLocalName(textToFilename(getURLFilename(address, DefaultDocumentName)), DefaultDocumentName);
    return name == local || name == cgiTOhtml(local);
}

// The first "file:" entry of a URI list, as a local path.
std::string firstFileUri(const std::string& list) {
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find_first_of("\r\n", start);
        if (end == std::string::npos) end = list.size();
        const std::string entry = trim(list.substr(start, end - start));
        // The first line that is neither blank nor a comment settles the result; if it is no file:
        // link, the path is empty.
        if (!entry.empty() && entry.front() != '#') return startsWithNoCase(entry, "file:") ? localFilePath(entry) : "";
        start = end + 1;
    }
    return {};
}

// The address book of the import holding the path: the nearest directory above it, within the
// area, that holds one. Empty when none does.
std::string bookAbove(const DownloadArea& area, const std::string& path) {
    // The climb starts in the page's own directory and ends at the first one resolve() refuses,
    // which bounds the loop.
    for (std::string directory = parentDirectory(path); !area.resolve(directory).empty();
         directory = parentDirectory(directory)) {
        const std::string book = directory + "/" + std::string(AddressBookName);
        if (sizeOfFile(book) >= 0) return book;
    }
    return {};
}

}  // namespace

// A readable link wins over a bare file. Dropped files are looked at before the URI list, and only
// the first one is used.
std::optional<DroppedLink> fileManagerDrop(const DropOffer& offer) {
    if (auto link = readDroppedLink(offer)) return link;
    std::string path;
    if (!offer.files.empty()) {
        path = offer.files.front();
    } else if (const auto list = offer.formats.find("text/uri-list"); list != offer.formats.end()) {
        path = firstFileUri(list->second);
    }
    if (path.empty()) return std::nullopt;
    return DroppedLink{getURLfromFILE(path), fileNamePart(withoutTrailingSlash(path)), path};
}

FileManager::FileManager(Dialogs& dialogs, FileManagerHooks hooks)
    : m_dialogs(dialogs), m_hooks(std::move(hooks)) {}

void FileManager::enableManager() {
    if (m_hooks.setManagerEnabled) m_hooks.setManagerEnabled(true);
}

// All checks and the question come before the first removal, so a refusal or a cancel leaves the
// disk as it was.
bool FileManager::deletelink(const std::string& localFile, const std::string& url, const std::string&) {
    const DownloadArea area(m_downloadDir);
    // Every step below works on the canonical path: a link or a "../" cannot lead out of the area.
    const std::string path = area.resolve(entryPath(localFile, url));
    const std::string name = fileNamePart(path);
    // Names are compared without regard to ASCII case. report.htm is refused in every directory,
    // all.htm only directly under the root, whose path must end in a slash for this comparison.
    const bool allowed = !path.empty() && isRegularFile(path) && asciiLower(name) != "report.htm" &&
                         asciiLower(path) != asciiLower(area.root() + "all.htm");
    if (!allowed) {
        m_dialogs.ShowMessageDialog(pick(tx::DeletingNotPossible, language), MessageKind::Warning, language, mbOK);
        enableManager();
        return false;
    }
    if (m_askBeforeDelete) {
        m_dialogs.options.AskAgainShown = true;
        m_dialogs.options.AskAgainChecked = true;
        const DialogResult answer = m_dialogs.ShowMessageDialog(pick(tx::ReallyDelete, language, {path}),
                                                                MessageKind::Warning, language, mbOK | mbCancel);
        const bool askAgain = m_dialogs.options.AskAgainChecked;
        m_dialogs.options.AskAgainChecked = false;
        if (answer != DialogResult::OK) {
            enableManager();
            return false;
        }
        // Only a confirmed deletion adopts the box: cancelling with it cleared still leaves the
        // next deletion asked about.
        m_askBeforeDelete = askAgain;
    }

    // Directory, book and address are fetched up front because deleting the tree below can take
    // Pagoro.url and the book with it.
    const std::string directory = parentDirectory(path);
    const std::string book = bookAbove(area, path);
    const std::string address = IniFile(directory + "/Pagoro.url").readString("InternetShortcut", "url", "");
    // All four paths are worked out before the loop removes the first file, so no removal can
    // disturb the lookup of another.
    for (const std::string& page : {reportfile(path, area.root()), FollowParentFile(path, "PagoroSL.htm", area.root()),
                                    FollowParentFile(path, "report.htm", area.root()),
                                    FollowParentFile(path, "report.log", area.root())})
        if (!page.empty()) area.removeFile(page);
    // Dropping the import's own page or its Pagoro.url clears the whole import; another page loses
    // only itself and its companions.
    if (!address.empty() && (isImportedPage(name, address) || asciiLower(name) == "pagoro.url"))
        area.deleteTree(directory);  // refused for the download directory itself

    // The page may already be gone with the tree. These calls matter for other pages, and where
    // deleting the tree was refused.
    area.removeFile(path);
    area.deleteTree(path + "-links");
    area.deleteTree(path + "-img");
    // What went is no longer a copy of the import: a repeat fetches it again.
    forgetMissingCopies(book);
    area.removeEmptyDirectory(directory);
    if (m_hooks.processEvents) m_hooks.processEvents();
    // One level further up: once the last import S under a day directory D is gone, D is removed
    // as well.
    const std::string parent = parentDirectory(directory);
    if (dirExists(parent) && isDirEmpty(parent)) {
        area.deleteTree(parent);
        area.removeEmptyDirectory(parent);
    }
    enableManager();
    changed();
    return true;
}

// Changes nothing on disk. On success the manager stays disabled while a name is being chosen, and
// renaming() enables it again.
std::optional<RenameRequest> FileManager::renamelink(const std::string& localFile, const std::string& url,
                                                     const std::string&) {
    const DownloadArea area(m_downloadDir);
    const std::string path = area.resolve(decodeURLName(entryPath(localFile, url)));
    const std::string directory = parentDirectory(path);
    // The import directory is renamed: it has to lie below a day directory, not be one.
    const bool allowed = !path.empty() && isRegularFile(path) && asciiLower(fileNamePart(path)) != "report.htm" &&
                         !area.resolve(parentDirectory(directory)).empty() &&
                         isRegularFile(directory + "/Pagoro.url");
    if (!allowed) {
        m_dialogs.ShowMessageDialog(pick(tx::RenamingNotPossible, language), MessageKind::Warning, language, mbOK);
        enableManager();
        return std::nullopt;
    }
    if (m_hooks.setManagerEnabled) m_hooks.setManagerEnabled(false);
    return RenameRequest{path, directory, fileNamePart(directory)};
}

// A failed check returns before the disk is touched. True means only that the rename was tried;
// renaming() tells its failure itself.
bool FileManager::renameClick(const RenameRequest& request, const std::string& name) {
    const std::string parent = parentDirectory(request.importDirectory);
    std::error_code error;
    if (name.empty()) {
        m_dialogs.ShowMessageDialog(pick(tx::NameMissing, language), MessageKind::Error, language, mbOK);
        return false;
    }
    // symlink_status looks at the link itself, so a dangling link also counts as taken. The
    // directory's present name is refused here too, because it exists.
    if (dirExists(parent + "/" + name) || fs::exists(fs::symlink_status(parent + "/" + name, error))) {
        m_dialogs.ShowMessageDialog(pick(tx::NameExists, language, {name}), MessageKind::Error, language, mbOK);
        return false;
    }
    if (!isValidFilename(name) || name == "." || name == "..") {
        m_dialogs.ShowMessageDialog(pick(tx::NameInvalid, language), MessageKind::Error, language, mbOK);
        return false;
    }
    renaming(request, name);
    return true;
}

void FileManager::renaming(const RenameRequest& request, const std::string& name) {
    const DownloadArea area(m_downloadDir);
    // The pages go before the rename because request.path, from which they are found, no longer
    // holds under the new name. They stay deleted if the rename fails.
    for (const std::string& page : {reportfile(request.path, area.root()),
                                    FollowParentFile(request.path, "report.htm", area.root()),
                                    FollowParentFile(request.path, "report.log", area.root())})
        if (!page.empty()) area.removeFile(page);
    const std::string target = parentDirectory(request.importDirectory) + "/" + name;
    // The import directory must still be one below a day directory of the area.
    const bool renamed = !area.resolve(parentDirectory(request.importDirectory)).empty() &&
                         area.rename(request.importDirectory, target);
    // The book has moved along with its directory, so it is opened under target. Both prefixes end
    // in a slash to name the directory itself, not a longer name beginning alike.
    if (!renamed)
        m_dialogs.ShowMessageDialog(pick(tx::RenameFailed, language, {name}), MessageKind::Error, language, mbOK);
    else  // the book's lines save into the import where it is now
        moveBookLines(target + "/" + std::string(AddressBookName), request.importDirectory + "/", target + "/");
    enableManager();
    changed();
}

void FileManager::rebuild() {
    // The main window is in its normal state during the rebuild and is reduced again only if the
    // manager reports itself visible; without a managerVisible hook it stays normal.
    if (m_hooks.allenabled) m_hooks.allenabled(true);
    if (m_hooks.setReportButtonEnabled) m_hooks.setReportButtonEnabled(false);
    if (m_hooks.rebuildReports) m_hooks.rebuildReports();
    if (m_hooks.setReportButtonEnabled) m_hooks.setReportButtonEnabled(true);
    if (m_hooks.allenabled && m_hooks.managerVisible && m_hooks.managerVisible()) m_hooks.allenabled(false);
}

void FileManager::changed() {
    if (autoReport)
        rebuild();
    else
        m_reportsPending = true;
}

// Clearing the flag afterwards keeps closing() from rebuilding a second time.
void FileManager::ReportButtonClick() {
    rebuild();
    m_reportsPending = false;
}

// Calls the rebuild hook directly: rebuild() could reduce the main window again while the manager
// still counts as visible, and here it must end up normal.
void FileManager::closing() {
    if (m_hooks.setReportButtonEnabled) m_hooks.setReportButtonEnabled(false);
    if (m_reportsPending && m_hooks.rebuildReports) m_hooks.rebuildReports();
    if (m_hooks.setReportButtonEnabled) m_hooks.setReportButtonEnabled(true);
    m_reportsPending = false;
    if (m_hooks.allenabled) m_hooks.allenabled(true);
}

}  // namespace pagoro
