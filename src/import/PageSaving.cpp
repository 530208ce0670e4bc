#include "import/PageSaving.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <optional>
#include <unordered_set>

#include "import/AddressRewriter.h"
#include "import/CssLinks.h"
#include "import/DeepPageNames.h"
#include "import/LinkScanner.h"
#include "import/LocalNaming.h"
#include "import/PageRewriter.h"
#include "import/PagoroShortcut.h"
#include "import/PlaceholderPage.h"
#include "import/QueueRecord.h"
#include "import/SavedFile.h"
#include "import/StoredLogin.h"
#include "import/ViewPages.h"
#include "platform/ContainedPath.h"
#include "platform/FileSystem.h"
#include "platform/MappedFile.h"
#include "text/HtmlPieces.h"
#include "text/TagAttributes.h"
#include "text/Patterns.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A name from a link list joined to a page's directory must stay inside it: lists read back from
// a to-do file are outside input. No ".." may climb above where the name starts.
bool staysInside(std::string_view relative) {
    int depth = 0;
    for (std::size_t start = 0; start <= relative.size();) {
        const std::size_t slash = std::min(relative.find('/', start), relative.size());
        const std::string_view segment = relative.substr(start, slash - start);
        if (segment == "..") {
            if (--depth < 0) return false;
        } else if (!segment.empty() && segment != ".") {
            ++depth;
        }
        start = slash + 1;
    }
    return true;
}

// The file name a page gets when its target is a directory.
std::string pageFileOf(std::string_view url) { return safeLocalName(textToFilename(getURLFilename(url, "")), "document.htm"); }

bool isFollowedPageName(const std::string& localName) {
    const std::string extension = asciiLower(getExtension(fileNamePart(localName)));
    return extension.empty() || extension == ".html" || extension == ".htm";
}

}  // namespace

bool isPlainFileName(const std::string& localName) {
    static const std::unordered_set<std::string> extensions{
        ".jpg", ".jpeg", ".jpe", ".gif", ".png", ".bmp", ".ico", ".tif", ".tiff", ".webp", ".svg",
        ".mp3", ".wav", ".mid", ".midi", ".ogg", ".au", ".aif", ".ra", ".ram", ".avi", ".mpg", ".mpeg",
        ".mov", ".mp4", ".webm", ".swf", ".zip", ".gz", ".tgz", ".tar", ".bz2", ".xz", ".7z", ".rar",
        ".lzh", ".arj", ".iso", ".pdf", ".ps", ".doc", ".xls", ".ppt", ".rtf", ".css", ".js", ".class",
        ".jar", ".ttf", ".woff", ".woff2"};
    return extensions.contains(asciiLower(getExtension(fileNamePart(localName))));
}

namespace {

AddressFilter addressFilter(const ConfigSettings& settings) {
    return {settings.text(Setting::IncludeAddresses), settings.text(Setting::ExcludeAddresses)};
}

// A whole-site import: the directory of the import, the address imported there and its part of
// the site. Only complete copies copy whole sites: their names and their one copy per address keep
// a deep site's paths short and its pages fetched once.
struct SiteImport {
    std::string importDir;
    std::string startAddress;
    SiteScope scope;
};

std::optional<SiteImport> siteImportIn(const std::string& importDir, const std::string& startAddress) {
    SiteImport site{importDir, startAddress, siteScopeOf(startAddress)};
    if (site.scope.empty()) return std::nullopt;
    return site;
}

// The whole-site import a page belongs to: the nearest directory above it whose shortcut names
// the imported address, so that a run continued from the to-do list finds it too.
std::optional<SiteImport> siteImportOf(PageSavingContext& context, const std::string& pagePath) {
    if (!completeCopy(context) || !context.settings.boolean(Setting::WholeSite)) return std::nullopt;
    for (const auto& [directory, address] : context.siteImports)
        if (pagePath.starts_with(directory)) return siteImportIn(directory, address);
    for (std::string directory = directoryPart(pagePath); directory.size() > 1;
         directory = directoryPart(withoutTrailingSlash(directory))) {
        const std::string address = splitLogin(readImportAddress(directory)).url;
        if (address.empty()) continue;
        context.siteImports.emplace(directory, address);
        return siteImportIn(directory, address);
    }
    return std::nullopt;
}

// The name of a page in the import's own "-links/" directory: made of its address alone, so that
// every page and sitemap naming the address names the same file.
std::string sitePageName(const std::string& address) {
    return markedPageName(address, fileNamePart(linkLocalName("", address, LinkNameKind::Page, false)));
}

// The level a queued page gets: one less than its page's, but never below 0 for a page of the
// site of a whole-site import, whose links are followed whatever its level.
int queuedLevel(int level, bool withoutLimit) { return withoutLimit ? std::max(level, 0) : level; }

ScanOptions scanOptions(const PageSavingContext& context, int level, const std::string& pagePath) {
    ScanOptions options;
    options.typeList = context.selectedPatterns ? context.selectedPatterns() : std::string();
    options.avoidQueries = context.settings.boolean(Setting::AviodCgiBin);
    options.sameServer = context.settings.boolean(Setting::SameServer);
    options.pictures = context.settings.boolean(Setting::LoadThumbs);
    options.level = level;
    options.pageFileName = fileNamePart(pagePath);
    options.zeroLevelHTMLs = context.settings.boolean(Setting::ZeroLevelHTMLs);
    options.completeCopy = completeCopy(context);
    options.requisitesAnyServer = options.completeCopy && context.settings.boolean(Setting::RequisitesAnyServer);
    options.serveEvents = context.serveEvents;
    options.addresses = addressFilter(context.settings);
    return options;
}

// A login goes only to the server it was given for: a link's line gets the page's login prefix
// when both name the same server (letter case aside).
bool onServerOf(std::string_view url, std::string_view pageURL) {
    return asciiLower(getURLServer(url)) == asciiLower(getURLServer(pageURL));
}

bool isWebAddress(std::string_view address) {
    return startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://") ||
           startsWithNoCase(address, "ftp://");
}

// The address of a list entry as the import's copies know it: no mark, no fragment, but a route
// ("#/docs/api", "#!/pet/add"): a script-routed view is an address of its own.
std::string addressKey(std::string_view loading) {
    std::string address = stripListMark(loading);
    const std::size_t hash = address.find('#');
    if (hash != std::string::npos && hash + 1 < address.size() && (address[hash + 1] == '/' || address[hash + 1] == '!'))
        return address;
    return address.substr(0, hash);
}

// A followed file may be a page whatever it turns out to be; a picture or a file of a known kind
// is never followed further.
bool mayBePage(const std::string& pageFile, const std::string& save) {
    return !isPictureLocalName(pageFile, save) && !isPlainFileName(save);
}

// The link levels left that the line for a link of a page gets: one fewer than the page has, the
// page's own for an iframe or layer ("k"). None when the link is not followed as a page: a page
// without levels left queues only the files it is drawn with.
// A page link within a whole site is followed whatever levels are left.
std::optional<int> lineLevel(int pageLevel, std::string_view loading, bool page, bool withoutLimit = false) {
    const int level = pageLevel - 1 + (startsWith(loading, "k") ? 1 : 0);
    if (!page) return std::nullopt;
    if (withoutLimit) return std::max(level, 0);
    if (level < 0) return std::nullopt;
    return level;
}

// The link levels a page of a complete copy is scanned with: the most any way to it offered,
// since its line was queued or after (the shortest path decides, whichever way came first).
int shortestPathLevel(ImportCopies& copies, ImportCopies::Import& import, const std::string& address,
                      int lineLevel) {
    return std::max(lineLevel, copies.levelOf(import, address).value_or(lineLevel));
}

// A page of the import saved before a shorter way to it was found: it is scanned again from its
// copy with the levels it has now.
struct FollowFurther {
    std::string address;
    std::string path;
    int level = 0;
};

// What a complete copy makes of the entries of one scanned page: links to addresses the import
// has saved point at that copy (their local name becomes the relative path to it), the other
// addresses are planned under the page's names. queued says which entries get a line or a
// placeholder page; further names the saved pages this one reaches by a shorter way. A link to a
// copy not saved yet is written as its address (atAddress), so a page left by a run that was
// killed never leads to a file that did not arrive; the after-crawl pass points it at the copy.
struct CompleteEntries {
    ImportCopies::Import* import = nullptr;
    std::vector<char> queued;
    std::vector<char> atAddress;
    std::vector<ImportCopies::Link> links;
    std::vector<FollowFurther> further;
};

// levelOfEntry gives the link levels the line of entry i gets (lineLevel), read before the
// entry's local name is replaced.
CompleteEntries resolveCopies(PageSavingContext& context, ImportCopies::Import& import, LinkLists& lists,
                              const std::string& pageDir,
                              const std::function<std::optional<int>(std::size_t)>& levelOfEntry,
                              const std::optional<SiteImport>& site = std::nullopt) {
    // A page deep in a whole site names its page links in the import's own "-links/" directory.
    std::string sitePages;
    if (site && nestsTooDeep(site->importDir, pageDir))
        sitePages = sitePagesDirectory(site->importDir, site->startAddress, context.settings.boolean(Setting::CgiToHTML));
    const std::string pageLinks = fileNamePart(lists.size() ? lists.savelinks.back() : std::string()) + "-links/";
    CompleteEntries entries;
    entries.import = &import;
    const std::size_t count = lists.size();
    entries.queued.assign(count, 0);
    entries.atAddress.assign(count, 0);
    // A link to a copy that is not whole yet: the page names the address until the pass at the
    // import's end (a route view keeps its planned name, which the pass for routes handles).
    const auto linkToCopy = [&](std::size_t i, const std::string& address) {
        const bool waiting = !context.copies->copySaved(import, address) && isWebAddress(address) &&
                             address.find('#') == std::string::npos;
        entries.atAddress[i] = waiting ? 1 : 0;
        entries.links.push_back({waiting ? ImportCopies::LinkKind::Address : ImportCopies::LinkKind::Copy, address, {}});
    };
    // Placeholders this page writes, so that two of its links to one address share one.
    std::unordered_map<std::string, std::string> ownPlaceholders;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const std::string& save = lists.savelinks[i];
        if (save.empty() || startsWith(save, "../")) continue;  // taken over from an ancestor
        const std::string address = addressKey(lists.loadinglinks[i]);
        if (save == "Z") {
            if (!isWebAddress(address)) continue;
            if (const auto copy = context.copies->copyOf(import, address)) {
                lists.savelinks[i] = relativePath(pageDir, *copy);
                linkToCopy(i, address);
            } else {
                entries.links.push_back({ImportCopies::LinkKind::Address, address, {}});
            }
            continue;
        }
        if (!staysInside(save)) continue;
        if (const auto copy = context.copies->copyOf(import, address)) {
            if (const std::optional<int> level = levelOfEntry(i)) {
                if (auto again = context.copies->deepened(import, address, *level))
                    entries.further.push_back({address, std::move(*again), *level});
            }
            lists.savelinks[i] = relativePath(pageDir, *copy);
            linkToCopy(i, address);
            continue;
        }
        if (startsWith(lists.loadinglinks[i], "o")) {
            // One placeholder per address and import: a later link points at the first.
            std::optional<std::string> shared = context.copies->placeholderOf(import, address);
            if (const auto own = ownPlaceholders.find(address); own != ownPlaceholders.end())
                shared = pageDir + own->second;
            if (shared) {
                lists.savelinks[i] = relativePath(pageDir, *shared);
            } else {
                entries.queued[i] = 1;
                ownPlaceholders.emplace(address, save);
            }
            entries.links.push_back({ImportCopies::LinkKind::Placeholder, address, lists.savelinks[i]});
            continue;
        }
        entries.queued[i] = 1;
        std::string target = pageDir + save;
        if (!sitePages.empty() && startsWith(save, pageLinks)) {
            target = sitePages + sitePageName(address);
            lists.savelinks[i] = relativePath(pageDir, target);
        }
        context.copies->planned(import, address, target, levelOfEntry(i));
        linkToCopy(i, address);
    }
    return entries;
}

// The page written with every address of the lists replaced by its local name (or its absolute
// address, for links only made absolute), piece by piece as it is rewritten; afterwards those
// made-absolute entries leave the lists, as the page rewriter does, and the queued flags follow.
// Links to a route of another page of the lists ("docs.html#/api", with rendering on): the route's
// view is an address of its own (the page's address with the route). A view saved already is
// linked at once (its text goes into replacements); else the link is a Route link, which the view's
// page draws with its own views and the after-crawl pass points at the view's file.
void linkOtherPagesViews(PageSavingContext& context, ImportCopies::Import& import, const LinkLists& lists,
                         const std::string& pageDir, std::string_view data, CompleteEntries& entries,
                         std::unordered_map<std::string, std::string>& replacements) {
    if (context.settings.integer(Setting::RenderPages) == 0) return;
    const std::vector<std::string> texts = routeLinkTexts(data);
    if (texts.empty()) return;
    // Page links followed, and links not followed (beyond the level: made absolute or given a
    // placeholder) to a page the import has.
    std::unordered_map<std::string, std::size_t> entryOf;
    for (std::size_t i = 0; i + 1 < lists.size(); ++i) {
        const std::string& save = lists.savelinks[i];
        if (save.empty() || startsWith(save, "../")) continue;
        if ((save == "Z" || startsWith(lists.loadinglinks[i], "o")) &&
            !context.copies->copyOf(import, addressKey(lists.loadinglinks[i])))
            continue;
        entryOf.emplace(lists.pagelinks[i], i);
    }
    for (const std::string& text : texts) {
        const std::size_t hash = text.find('#');
        const auto entry = entryOf.find(text.substr(0, hash));
        if (entry == entryOf.end() || replacements.contains(text)) continue;
        const std::string address = addressKey(lists.loadinglinks[entry->second]) + text.substr(hash);
        if (const auto view = context.copies->copyOf(import, address)) {
            replacements.emplace(text, relativePath(pageDir, *view));
            entries.links.push_back({ImportCopies::LinkKind::Copy, address, {}});
        } else {
            entries.links.push_back({ImportCopies::LinkKind::Route, address, {}});
        }
    }
}

bool writeComplete(const std::string& path, std::string_view data, LinkLists& lists, std::vector<char>& queued,
                   const std::vector<char>& atAddress, const std::function<void()>& trimPage,
                   std::unordered_map<std::string, std::string> replacements = {}) {
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const std::string& text = lists.pagelinks[i];
        if (text.empty() || text == "Z") continue;
        if (i < atAddress.size() && atAddress[i])
            replacements.emplace(text, addressKey(lists.loadinglinks[i]));
        else
            replacements.emplace(text, lists.savelinks[i] == "Z" ? lists.loadinglinks[i] : lists.savelinks[i]);
    }
    SavedFileWriter writer(path);
    rewritePageAddresses(
        data,
        [&](const std::string& address) -> std::optional<std::string> {
            const auto found = replacements.find(address);
            if (found == replacements.end()) return std::nullopt;
            return found->second;
        },
        [&](std::string_view piece) { writer.append(piece); }, trimPage);
    lists.removeMadeAbsolute(&queued);
    return writer.commit();
}

// The queued entries of a complete copy, in list order, as forEachQueuedEntry gives them.
template <typename Handle>
void forEachCompleteEntry(const LinkLists& lists, const std::vector<char>& queued, const std::string& pageDir,
                          Handle handle) {
    const std::size_t count = std::min(lists.size(), queued.size());
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (!queued[i]) continue;
        const std::string& save = lists.savelinks[i];
        // A name in the import's own "-links/" directory climbs there from the page's directory.
        const std::string target = startsWith(save, "../")
                                       ? std::filesystem::path(pageDir + save).lexically_normal().generic_string()
                                       : pageDir + save;
        handle(lists.loadinglinks[i], save, target);
    }
}

bool writePage(const std::string& path, std::string_view content) { return writeSavedFile(path, content); }

// The page written with its tags localized (newlocalizeLinks), piece by piece as it goes.
bool writeLocalized(const std::string& path, std::string_view data, LinkLists& lists,
                    const std::function<void()>& serveEvents, const std::function<void()>& trimPage) {
    SavedFileWriter writer(path);
    newlocalizeLinks(data, lists, serveEvents, [&](std::string_view piece) { writer.append(piece); }, trimPage);
    return writer.commit();
}

// A link that only gets a placeholder page; true when the entry was one. The placeholders of one
// page share its "-links" directory and so one "Pagoro.lst" of the page's links: the first one
// written takes the list along (listToWrite is then cleared), the others leave it alone.
bool writePlaceholderIfMarked(PageSavingContext& context, const std::string& target, const std::string& loading,
                              const LinkLists*& listToWrite) {
    if (!startsWith(loading, "o")) return false;
    if (savelocalHTML(target, loading, listToWrite, context.settings.languageFlag(), nullptr)) {
        ++context.placeholderPages;
        listToWrite = nullptr;
    }
    return true;
}

// The entries of a scanned page that are queued: all but the page's own closing entry, without
// those taken over from an ancestor ("../") and those only made absolute ("Z").
template <typename Handle>
void forEachQueuedEntry(const LinkLists& lists, const std::string& pageDir, Handle handle) {
    const std::size_t count = lists.size();
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const std::string& save = lists.savelinks[i];
        if (save.empty() || save == "Z" || startsWith(save, "../")) continue;
        if (!staysInside(save)) continue;
        const std::string target = pageDir + save;
        handle(lists.loadinglinks[i], save, target);
    }
}

// The links of a page that is itself a local file name local files ("file:" addresses). They wait
// here in download-list order (pages at the front) to be copied by the import, since the engine
// fetches web and FTP addresses only. Pages from the web have no such list (a null pointer).
using LocalLines = std::deque<QueueRecord>;

bool isFileURL(std::string_view url) { return startsWithNoCase(url, "file:"); }

void queueLine(PageSavingContext& context, LocalLines* local, QueueRecord record, bool page, bool later) {
    if (local != nullptr && isFileURL(record.address)) {
        if (page) {
            local->push_front(std::move(record));
        } else {
            local->push_back(std::move(record));
        }
        return;
    }
    std::string line = writeQueueRecord(record);
    // The import's book keeps the line, so a run after a crash or a repeat can ask for it again.
    if (completeCopy(context)) context.copies->lineQueued(record.savePath, line, record.LinkLevel());
    if (page) {
        context.downloads.insertAtTop(std::move(line), later);
    } else {
        context.downloads.append(std::move(line), later);
    }
}

// Saves a page the engine fetched or the import copied and queues its links; false when the page
// could not be written.
// again: the page is scanned once more from its own copy (see followFurther), not newly saved.
bool saveFetchedPage(PageSavingContext& context, std::string_view data, const TDownload& record,
                     const LinkLists& recordLists, LocalLines* local, const std::function<void()>& trimPage,
                     bool again = false);

// How a page read back from its copy writes the address of a link: a local file relative to the
// page, as the scanner reads a local page's links; any other address as it is.
std::string linkAsWritten(const std::string& pageAddress, const std::string& address) {
    if (!isFileURL(address) || !isFileURL(pageAddress)) return address;
    const auto path = [](const std::string& url) {
        const std::size_t start = url.find_first_not_of('/', 5);
        if (start == std::string::npos) return std::string("/");
        return url.substr(start > 5 ? start - 1 : 5);
    };
    return relativePath(withTrailingSlash(directoryPart(path(pageAddress))), path(address));
}

// The saved pages a page reached by a shorter way are each read back from their copy, with every
// local name turned back into the address it stands for, and saved again with the levels they
// have now: the links they left behind are followed, and nothing is fetched twice. The page that
// found the way lends its line's settings.
void followFurther(PageSavingContext& context, ImportCopies::Import& import, const std::vector<FollowFurther>& pages,
                   const TDownload& finder, LocalLines* local) {
    for (const FollowFurther& page : pages) {
        const auto written = context.copies->addressesWritten(import, page.path);
        if (!written) continue;
        const auto content = readWholeFile(page.path);
        if (!content) continue;
        const std::string online =
            rewritePageAddresses(*content, [&](const std::string& text) -> std::optional<std::string> {
                const auto found = written->find(text);
                if (found == written->end()) return std::nullopt;
                return linkAsWritten(page.address, found->second);
            });
        TDownload record;
        record.URL = page.address;
        // Not empty: the page belongs to the import that holds its copy.
        record.Referer = finder.URL.empty() ? page.address : finder.URL;
        record.SavePath = page.path;
        record.LinkLevel = page.level;
        record.WithThumbs = finder.WithThumbs;
        record.MustContain = finder.MustContain;
        record.OverwriteExisting = finder.OverwriteExisting;
        record.ModifiedMode = finder.ModifiedMode;
        if (onServerOf(page.address, finder.URL)) {
            record.UserName = finder.UserName;
            record.Password = finder.Password;
        }
        saveFetchedPage(context, online, record, {}, local, {}, true);
    }
}

// Above this size a local file that has no page name is copied without being looked at, as the
// engine saves a large download without scanning it.
constexpr std::int64_t LargestScannedFile = 4 * 1024 * 1024;

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Copies one local file a local page links, as the engine would save it had it fetched it: a page
// is localized (its own local links join the lines), any other file copied byte for byte. Only
// regular files are read, so a link to a device or a pipe never blocks the import; the target
// comes from the link lists and lies inside the page's directory. The path written, or none.
std::optional<std::string> copyLocalFile(PageSavingContext& context, const QueueRecord& line, LocalLines& local) {
    const std::string source = localFilePath(line.address);
    if (line.savePath.empty() || line.savePath.back() == '/' || !isRegularFile(source)) return std::nullopt;
    std::string target = line.savePath;
    if (!line.overwrite) {
        std::error_code error;
        while (std::filesystem::exists(target, error)) target = nextNumberedName(target);
    }
    if (!forceDirectories(directoryPart(target))) return std::nullopt;
    const std::int64_t size = sizeOfFile(source);
    const bool tooLargeToScan = size > largestScannedPage(context.settings);
    if ((size > LargestScannedFile && !isPageName(target)) || tooLargeToScan) {
        std::error_code error;
        if (!usableInside(target)) return std::nullopt;
        std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, error);
        if (error) return std::nullopt;
        if (tooLargeToScan && isPageName(target)) context.downloads.pageNotScanned(target, size);
    } else {
        const auto mapped = MappedFile::open(source);
        if (!mapped) return std::nullopt;
        const std::string_view data = mapped->view();
        if (looksLikeHTML(data) || isPageName(target)) {
            TDownload record;
            record.URL = line.address;
            record.Referer = line.referer;
            record.SavePath = target;
            record.LinkLevel = line.LinkLevel();
            record.MustContain = line.MustContain();
            record.WithThumbs = line.thumbs;
            record.OverwriteExisting = line.overwrite;
            record.ModifiedMode = line.modifiedMode;
            if (!saveFetchedPage(context, data, record, line.lists, &local, [&] { mapped->release(); }))
                return std::nullopt;
            return target;
        }
        if (!writeSavedFile(target, data)) return std::nullopt;
    }
    if (context.reportSavedFile) context.reportSavedFile(target);
    if (completeCopy(context)) context.copies->saved(line.savePath, target, addressKey(line.address));
    return target;
}

// The imported page is too large to scan: it is copied to the page path as it is.
bool keepUnscanned(PageSavingContext& context, const std::string& sourceFile, std::string_view baseURL,
                   std::string pagePath, std::int64_t size) {
    if (pagePath.empty() || pagePath.back() == '/') pagePath += pageFileOf(baseURL);
    if (!forcedirectoriesPLUS(directoryPart(pagePath), context.dialogs, context.settings.languageFlag(),
                              &context.importAborted))
        return false;
    std::error_code error;
    if (!std::filesystem::equivalent(sourceFile, pagePath, error)) {
        error.clear();
        if (!usableInside(pagePath)) return false;
        std::filesystem::copy_file(sourceFile, pagePath, std::filesystem::copy_options::overwrite_existing, error);
        if (error) return false;
    }
    context.downloads.pageNotScanned(pagePath, size);
    return true;
}

void copyLocalLinks(PageSavingContext& context, LocalLines& local) {
    while (!local.empty()) {
        const QueueRecord line = std::move(local.front());
        local.pop_front();
        const auto copied = copyLocalFile(context, line, local);
        context.downloads.localCopyEnded(line.address, copied.value_or(line.savePath), copied.has_value());
    }
}

}  // namespace

bool LoadLocalAndSaveLocal(PageSavingContext& context, const std::string& sourceFile, std::string_view givenURL,
                           int level, std::string pagePath) {
    const ConfigSettings& settings = context.settings;
    // A login in the page's address goes as a prefix to the lines of its own server only; the
    // address the links are made absolute against, and every name and referer, hold none.
    const LoginAddress pageLogin = splitLogin(loginAsPrefix(givenURL));
    const std::string_view baseURL = pageLogin.url;
    const std::string pagePrefix = joinLogin(pageLogin.userName, pageLogin.password, "");
    if (const std::int64_t size = sizeOfFile(sourceFile); size > largestScannedPage(settings))
        return keepUnscanned(context, sourceFile, baseURL, std::move(pagePath), size);
    // Read through a mapping: the page is scanned and rewritten without a copy of it in memory.
    const auto mapped = MappedFile::open(sourceFile);
    if (!mapped) return false;
    const std::string_view data = mapped->view();
    const std::function<void()> trimPage = [&] { mapped->release(); };

    if (isFramesetPage(data) && context.frames) {
        const std::string frame = context.frames->getFrame(data, baseURL);
        if (!frame.empty()) {
            QueueRecord chosen;
            const std::string frameURL = getFullURL(frame, baseURL);
            chosen.address = (onServerOf(frameURL, baseURL) ? pagePrefix : std::string()) + frameURL;
            chosen.referer = std::string(baseURL);
            chosen.savePath = pagePath;
            chosen.overwrite = settings.boolean(Setting::Overwrite);
            chosen.modifiedMode = "0";
            chosen.setLinkLevel(level - 1);
            chosen.thumbs = settings.boolean(Setting::LoadThumbs);
            chosen.end = QueueLineEnd::AfterThumbs;
            LocalLines local;
            queueLine(context, isFileURL(baseURL) ? &local : nullptr, std::move(chosen), true, false);
            copyLocalLinks(context, local);
            context.downloads.updatetitle();
            context.downloads.loadlist();
            return true;
        }
    }

    if (pagePath.empty() || pagePath.back() == '/') pagePath += pageFileOf(baseURL);
    const std::string pageDir = directoryPart(pagePath);
    if (!forcedirectoriesPLUS(pageDir, context.dialogs, settings.languageFlag(), &context.importAborted)) return false;

    LinkLists lists;
    const bool complete = completeCopy(context);
    ImportCopies::Import* import = nullptr;
    CompleteEntries entries;
    std::optional<SiteImport> site;
    if (complete) {
        // The imported page starts its import; links back to it point at this copy.
        import = &context.copies->importOf(pagePath, true);
        context.copies->saved(pagePath, pagePath, addressKey(baseURL));
        if (settings.boolean(Setting::WholeSite) && (site = siteImportIn(pageDir, std::string(baseURL))))
            context.siteImports.insert_or_assign(pageDir, std::string(baseURL));
        context.copies->scannedAt(*import, addressKey(baseURL), level);
    }
    if (complete) {
        ScanOptions options = scanOptions(context, level, pagePath);
        options.trimPage = trimPage;
        if (site) options.wholeSite = site->scope;
        generateLists(completeScanPieces(data, trimPage), baseURL, lists, options);
    } else {
        std::deque<std::string> changedTags;
        ScanOptions options = scanOptions(context, level, pagePath);
        options.trimPage = trimPage;
        generateLists(scanTagList(data, changedTags, trimPage), baseURL, lists, options);
    }
    if (complete) {
        entries = resolveCopies(context, *import, lists, pageDir, [&](std::size_t i) {
            return lineLevel(level, lists.loadinglinks[i], true);
        }, site);
        std::unordered_map<std::string, std::string> views;
        linkOtherPagesViews(context, *import, lists, pageDir, data, entries, views);
        if (!writeComplete(pagePath, data, lists, entries.queued, entries.atAddress, trimPage, std::move(views)))
            return false;
    } else if (!writeLocalized(pagePath, data, lists, context.serveEvents, trimPage)) {
        return false;
    }

    const bool later = context.later && context.later();
    const bool usePassword = settings.boolean(Setting::UsePassword) && context.getPassword;
    std::string loginPrefix = pagePrefix;
    bool passwordAsked = !loginPrefix.empty();
    const LinkLists* placeholderList = &lists;
    // A page from a local file: its relative links name the files beside it, copied below.
    LocalLines local;
    LocalLines* localLines = isFileURL(baseURL) ? &local : nullptr;

    const auto queueEntry = [&](const std::string& loading, const std::string& save, const std::string& target) {
        if (writePlaceholderIfMarked(context, target, loading, placeholderList)) {
            if (import) context.copies->placeholderWritten(*import, target, addressKey(loading));
            return;
        }
        const bool keepsLevel = startsWith(loading, "k");
        const std::string url = keepsLevel ? loading.substr(1) : loading;
        if (usePassword && !passwordAsked && !isFileURL(url)) {
            loginPrefix = context.getPassword(url);
            passwordAsked = true;
        }
        QueueRecord record;
        const bool login = !loginPrefix.empty() && !isFileURL(url) && onServerOf(url, baseURL);
        record.address = login ? loginPrefix + url : url;
        record.referer = std::string(baseURL);
        record.savePath = target;
        record.overwrite = settings.boolean(Setting::Overwrite);
        record.modifiedMode = "0";
        record.setLinkLevel(queuedLevel(level - 1 + (keepsLevel ? 1 : 0),
                                        site && followsWithoutLevelLimit(site->scope, url)));
        record.thumbs = settings.boolean(Setting::LoadThumbs);
        const bool followed = level >= 0 && isFollowedPageName(save);
        if (followed) {
            // A complete copy finds the files fetched so far through the import's copies.
            if (!complete) record.lists = lists;
            record.end = QueueLineEnd::AfterLists;
        } else {
            record.end = QueueLineEnd::AfterThumbs;
        }
        queueLine(context, localLines, std::move(record), followed, later);
        context.downloads.updatetitle();
    };
    if (complete) {
        forEachCompleteEntry(lists, entries.queued, pageDir, queueEntry);
        context.copies->fileWritten(*import, pagePath, false, entries.links);
        TDownload finder;
        finder.URL = std::string(baseURL);
        finder.WithThumbs = settings.boolean(Setting::LoadThumbs);
        finder.OverwriteExisting = settings.boolean(Setting::Overwrite);
        finder.ModifiedMode = "0";
        const LoginAddress login = splitLogin(loginPrefix + finder.URL);
        finder.UserName = login.userName;
        finder.Password = login.password;
        followFurther(context, *import, entries.further, finder, localLines);
        // A page and the lines it queued are one batch of the import's book.
        context.copies->flushBooks();
    } else {
        forEachQueuedEntry(lists, pageDir, queueEntry);
    }
    // Links put aside for later are not fetched now, nor are the pages of the site's sitemaps.
    if (site && !later) context.downloads.sitemapsWanted(site->startAddress, pagePath);
    copyLocalLinks(context, local);
    context.downloads.loadlist();
    return true;
}

void checkfollowinglinks(PageSavingContext& context, std::string_view data, const TDownload& record,
                         const LinkLists& recordLists, const std::function<void()>& trimPage) {
    saveFetchedPage(context, data, record, recordLists, nullptr, trimPage);
}

namespace {

bool saveFetchedPage(PageSavingContext& context, std::string_view data, const TDownload& record,
                     const LinkLists& recordLists, LocalLines* local, const std::function<void()>& trimPage,
                     bool again) {
    std::string pagePath = record.SavePath;
    if (pagePath.empty() || pagePath.back() == '/') pagePath += pageFileOf(record.URL);
    const std::string pageDir = directoryPart(pagePath);
    if (!forcedirectoriesPLUS(pageDir, context.dialogs, context.settings.languageFlag(), nullptr)) return false;
    LinkLists lists = recordLists;

    const bool html = looksLikeHTML(data) || isPageName(pagePath);
    const bool complete = html && completeCopy(context);
    ImportCopies::Import* import = complete ? &context.copies->importOf(pagePath, record.Referer.empty()) : nullptr;
    const std::string ownAddress = addressKey(record.URL);
    int level = import ? shortestPathLevel(*context.copies, *import, ownAddress, record.LinkLevel) : record.LinkLevel;
    if (html && level == 0 && isFramesetPage(data)) level = 1;
    const std::string pageFile = fileNamePart(pagePath);

    std::string_view content = data;
    bool written = false;
    CompleteEntries entries;
    std::optional<SiteImport> site;
    if (complete) {
        context.copies->saved(pagePath, pagePath, ownAddress);
        context.copies->scannedAt(*import, ownAddress, level);
        site = siteImportOf(context, pagePath);
        ScanOptions options = scanOptions(context, level, pagePath);
        options.pictures = record.WithThumbs;
        options.mustContain = record.MustContain;
        options.trimPage = trimPage;
        if (site) options.wholeSite = site->scope;
        generateLists(completeScanPieces(data, trimPage), record.URL, lists, options);
        entries = resolveCopies(context, *import, lists, pageDir, [&](std::size_t i) {
            return lineLevel(level, lists.loadinglinks[i], mayBePage(pageFile, lists.savelinks[i]));
        }, site);
        std::unordered_map<std::string, std::string> views;
        linkOtherPagesViews(context, *import, lists, pageDir, data, entries, views);
        if (!writeComplete(pagePath, data, lists, entries.queued, entries.atAddress, trimPage, std::move(views)))
            return false;
        written = true;
    } else if (html) {
        const auto total = [](const LinkLists& l) {
            return l.savelinks.size() + l.pagelinks.size() + l.loadinglinks.size();
        };
        const std::size_t before = total(lists);
        ScanOptions options = scanOptions(context, level, pagePath);
        options.pictures = record.WithThumbs;
        options.mustContain = record.MustContain;
        options.trimPage = trimPage;
        std::deque<std::string> changedTags;
        generateLists(scanTagList(data, changedTags, trimPage), record.URL, lists, options);
        if (total(lists) > before + 2) {
            if (!writeLocalized(pagePath, data, lists, context.serveEvents, trimPage)) return false;
            written = true;
        }
    }
    if (!written && !writePage(pagePath, content)) return false;
    if (context.reportSavedFile && !again) context.reportSavedFile(pagePath);
    if (!html) return true;

    const std::string loginPrefix = joinLogin(record.UserName, record.Password, "");
    const std::string modifiedMode = record.ModifiedMode.size() <= 1 ? record.ModifiedMode : "1";
    const LinkLists* placeholderList = &lists;
    const auto queueEntry = [&](const std::string& loading, const std::string& save, const std::string& target) {
        if (writePlaceholderIfMarked(context, target, loading, placeholderList)) {
            if (import) context.copies->placeholderWritten(*import, target, addressKey(loading));
            return;
        }
        const std::string url = startsWith(loading, "k") ? loading.substr(1) : loading;
        QueueRecord queued;
        queued.address = (onServerOf(url, record.URL) ? loginPrefix : std::string()) + url;
        queued.referer = record.URL;
        queued.savePath = target;
        queued.overwrite = record.OverwriteExisting;
        queued.modifiedMode = modifiedMode;
        // Whatever arrives under a page link may be a page and needs the lists to reuse the files
        // fetched so far; a picture or a file of a known kind is never followed further, and its
        // line stays short: a page of N such links would otherwise queue N copies of N entries.
        const bool withoutLimit = site && followsWithoutLevelLimit(site->scope, url);
        const std::optional<int> linkLevel = lineLevel(level, loading, mayBePage(pageFile, save), withoutLimit);
        const bool page = linkLevel.has_value();
        if (page) {
            queued.setLinkLevel(*linkLevel, record.MustContain);
            queued.thumbs = record.WithThumbs;
            // A complete copy finds the files fetched so far through the import's copies.
            if (!complete) queued.lists = lists;
            queued.end = QueueLineEnd::AfterLists;
        } else {
            queued.end = QueueLineEnd::AfterModifiedMode;
        }
        queueLine(context, local, std::move(queued), page, false);
        context.downloads.updatetitle();
    };
    if (complete) {
        forEachCompleteEntry(lists, entries.queued, pageDir, queueEntry);
        context.copies->fileWritten(*import, pagePath, false, entries.links);
        followFurther(context, *import, entries.further, record, local);
    } else {
        forEachQueuedEntry(lists, pageDir, queueEntry);
    }
    if (site && record.Referer.empty()) context.downloads.sitemapsWanted(site->startAddress, pagePath);
    return true;
}

}  // namespace

std::int64_t largestScannedPage(const ConfigSettings& settings) {
    return std::int64_t{settings.integer(Setting::MaxScanSize)} * 1024 * 1024;
}

bool completeCopy(const PageSavingContext& context) {
    return context.copies != nullptr && context.settings.boolean(Setting::CompleteCopy);
}

bool saveStylesheet(PageSavingContext& context, std::string_view data, const TDownload& record) {
    std::string path = record.SavePath;
    if (path.empty() || path.back() == '/') path += pageFileOf(record.URL);
    const std::string directory = directoryPart(path);
    ImportCopies::Import& import = context.copies->importOf(path, record.Referer.empty());
    const std::string ownAddress = addressKey(record.URL);
    context.copies->saved(path, path, ownAddress);

    const std::string fileName = fileNamePart(path);
    // What a stylesheet uses is part of the pages that use it: with RequisitesAnyServer it comes
    // from any server, whatever SameServer says.
    const bool sameServer = context.settings.boolean(Setting::SameServer) &&
                            !context.settings.boolean(Setting::RequisitesAnyServer);
    const std::string loginPrefix = joinLogin(record.UserName, record.Password, "");
    const std::string modifiedMode = record.ModifiedMode.size() <= 1 ? record.ModifiedMode : "1";
    std::unordered_map<std::string, std::string> replacements;
    std::unordered_set<std::string> names;
    std::vector<ImportCopies::Link> links;
    for (const CssLink& found : findCssLinks(data)) {
        const std::string written = trim(found.address);
        const std::string key = written.substr(0, written.find('#'));
        if (key.empty() || replacements.contains(key)) continue;
        const std::string absolute = getFullURL(key, record.URL);
        const std::string address = addressKey(absolute);
        if (!isWebAddress(address)) continue;
        const bool otherServer = !onServerOf(address, record.URL);
        if (const auto copy = context.copies->copyOf(import, address)) {
            // A copy not whole yet is named by its address until the after-crawl pass.
            if (context.copies->copySaved(import, address)) {
                replacements.emplace(key, relativePath(directory, *copy));
                links.push_back({ImportCopies::LinkKind::Copy, address, {}});
            } else {
                replacements.emplace(key, absolute);
                links.push_back({ImportCopies::LinkKind::Address, address, {}});
            }
            continue;
        }
        if ((sameServer && otherServer) || !addressFilter(context.settings).allowsRequisite(address)) {
            // Not fetched: the address is made absolute, so the copy still finds it on the net.
            replacements.emplace(key, absolute);
            links.push_back({ImportCopies::LinkKind::Address, address, {}});
            continue;
        }
        std::string name = linkLocalName(fileName, address, LinkNameKind::Picture, false);
        while (names.contains(name)) name = nextNumberedName(name);
        names.insert(name);
        if (!staysInside(name)) continue;
        const std::string target = directory + name;
        context.copies->planned(import, address, target);
        replacements.emplace(key, absolute);
        links.push_back({ImportCopies::LinkKind::Address, address, {}});

        QueueRecord queued;
        queued.address = (otherServer ? std::string() : loginPrefix) + address;
        queued.referer = record.URL;
        queued.savePath = target;
        queued.overwrite = record.OverwriteExisting;
        queued.modifiedMode = modifiedMode;
        queued.end = QueueLineEnd::AfterModifiedMode;
        queueLine(context, nullptr, std::move(queued), false, false);
        context.downloads.updatetitle();
    }
    const std::string rewritten =
        rewriteStylesheetAddresses(data, [&](const std::string& address) -> std::optional<std::string> {
            const auto found = replacements.find(address);
            if (found == replacements.end()) return std::nullopt;
            return found->second;
        });
    if (!forceDirectories(directory) || !writeSavedFile(path, rewritten)) return false;
    if (context.reportSavedFile) context.reportSavedFile(path);
    context.copies->fileWritten(import, path, true, links);
    context.copies->flushBooks();
    return true;
}

std::size_t addSitemapPages(PageSavingContext& context, const std::string& startPagePath,
                            const std::vector<std::string>& addresses) {
    const std::optional<SiteImport> site = siteImportOf(context, startPagePath);
    if (!site) return 0;
    const ConfigSettings& settings = context.settings;
    ImportCopies::Import& import = context.copies->importOf(startPagePath, false);
    const std::string sitePages =
        sitePagesDirectory(site->importDir, site->startAddress, settings.boolean(Setting::CgiToHTML));
    const AddressFilter filter = addressFilter(settings);
    std::size_t queuedPages = 0;
    for (const std::string& found : addresses) {
        const std::string address = addressKey(trim(found));
        if (!holdsAddress(site->scope, address) || !filter.allowsPageLink(address)) continue;
        if (settings.boolean(Setting::AviodCgiBin) && address.find('?') != std::string::npos) continue;
        if (context.copies->copyOf(import, address)) continue;  // saved or queued already
        const std::string target = sitePages + sitePageName(address);
        context.copies->planned(import, address, target);
        QueueRecord record;
        record.address = address;
        record.referer = site->startAddress;  // found for the imported page: robots.txt decides as for its links
        record.savePath = target;
        record.overwrite = settings.boolean(Setting::Overwrite);
        record.modifiedMode = "0";
        record.setLinkLevel(queuedLevel(settings.integer(Setting::Level) - 1, true));
        record.thumbs = settings.boolean(Setting::LoadThumbs);
        record.end = QueueLineEnd::AfterLists;
        queueLine(context, nullptr, std::move(record), true, false);
        ++queuedPages;
    }
    if (queuedPages > 0) {
        context.downloads.updatetitle();
        context.downloads.loadlist();
    }
    return queuedPages;
}

void copySaved(PageSavingContext& context, const std::string& plannedPath, const std::string& path,
               const std::string& finalAddress) {
    if (context.copies) context.copies->saved(plannedPath, path, addressKey(finalAddress));
}

void finishImports(PageSavingContext& context) {
    if (context.copies) context.copies->finish();
}

}  // namespace pagoro
