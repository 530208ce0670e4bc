#include "import/PageSaving.h"

#include <filesystem>

#include "import/LinkScanner.h"
#include "import/LocalNaming.h"
#include "import/PageRewriter.h"
#include "import/PlaceholderPage.h"
#include "import/QueueRecord.h"
#include "import/SavedFile.h"
#include "platform/FileSystem.h"
#include "text/HtmlPieces.h"
#include "text/Patterns.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A name from a link list joined to a page's directory must stay inside it: lists read back from
// a to-do file are outside input.
bool staysInside(const std::string& directory, const std::string& path) {
    const auto base = std::filesystem::path(directory).lexically_normal();
    const auto full = std::filesystem::path(path).lexically_normal();
    const auto relative = full.lexically_relative(base);
    return !relative.empty() && *relative.begin() != ".." && !relative.is_absolute();
}

// The file name a page gets when its target is a directory.
std::string pageFileOf(std::string_view url) { return safeLocalName(textToFilename(getURLFilename(url, "")), "document.htm"); }

bool isFollowedPageName(const std::string& localName) {
    const std::string extension = asciiLower(getExtension(fileNamePart(localName)));
    return extension.empty() || extension == ".html" || extension == ".htm";
}

ScanOptions scanOptions(const PageSavingContext& context, int level, const std::string& pagePath) {
    ScanOptions options;
    options.typeList = context.selectedPatterns ? context.selectedPatterns() : std::string();
    options.avoidQueries = context.settings.boolean(Setting::AviodCgiBin);
    options.sameServer = context.settings.boolean(Setting::SameServer);
    options.pictures = context.settings.boolean(Setting::LoadThumbs);
    options.level = level;
    options.pageFileName = fileNamePart(pagePath);
    options.zeroLevelHTMLs = context.settings.boolean(Setting::ZeroLevelHTMLs);
    options.serveEvents = context.serveEvents;
    return options;
}

bool writePage(const std::string& path, std::string_view content) { return writeSavedFile(path, content); }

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
        const std::string target = pageDir + save;
        if (!staysInside(pageDir, target)) continue;
        handle(lists.loadinglinks[i], save, target);
    }
}

}  // namespace

bool LoadLocalAndSaveLocal(PageSavingContext& context, const std::string& sourceFile, std::string_view baseURL,
                           int level, std::string pagePath) {
    const ConfigSettings& settings = context.settings;
    const auto data = readWholeFile(sourceFile);
    if (!data) return false;

    if (isFramesetPage(*data) && context.frames) {
        const std::string frame = context.frames->getFrame(*data, baseURL);
        if (!frame.empty()) {
            QueueRecord chosen;
            chosen.address = getFullURL(frame, baseURL);
            chosen.referer = std::string(baseURL);
            chosen.savePath = pagePath;
            chosen.overwrite = settings.boolean(Setting::Overwrite);
            chosen.modifiedMode = "0";
            chosen.setLinkLevel(level - 1);
            chosen.thumbs = settings.boolean(Setting::LoadThumbs);
            chosen.end = QueueLineEnd::AfterThumbs;
            context.downloads.insertAtTop(writeQueueRecord(chosen), false);
            context.downloads.updatetitle();
            context.downloads.loadlist();
            return true;
        }
    }

    if (pagePath.empty() || pagePath.back() == '/') pagePath += pageFileOf(baseURL);
    const std::string pageDir = directoryPart(pagePath);
    if (!forcedirectoriesPLUS(pageDir, context.dialogs, settings.languageFlag(), &context.importAborted)) return false;

    LinkLists lists;
    generateLists(loadTagList(*data), baseURL, lists, scanOptions(context, level, pagePath));
    if (!writePage(pagePath, newlocalizeLinks(*data, lists, context.serveEvents))) return false;

    const bool later = context.later && context.later();
    const bool usePassword = settings.boolean(Setting::UsePassword) && context.getPassword;
    bool passwordAsked = false;
    std::string loginPrefix;
    const std::string baseServer = getURLServer(baseURL);
    const LinkLists* placeholderList = &lists;

    forEachQueuedEntry(lists, pageDir, [&](const std::string& loading, const std::string& save,
                                           const std::string& target) {
        if (writePlaceholderIfMarked(context, target, loading, placeholderList)) return;
        const bool keepsLevel = startsWith(loading, "k");
        const std::string url = keepsLevel ? loading.substr(1) : loading;
        if (usePassword && !passwordAsked) {
            loginPrefix = context.getPassword(url);
            passwordAsked = true;
        }
        QueueRecord record;
        record.address = (!loginPrefix.empty() && getURLServer(url) == baseServer) ? loginPrefix + url : url;
        record.referer = std::string(baseURL);
        record.savePath = target;
        record.overwrite = settings.boolean(Setting::Overwrite);
        record.modifiedMode = "0";
        record.setLinkLevel(level - 1 + (keepsLevel ? 1 : 0));
        record.thumbs = settings.boolean(Setting::LoadThumbs);
        const bool followed = level >= 0 && isFollowedPageName(save);
        if (followed) {
            record.lists = lists;
            record.end = QueueLineEnd::AfterLists;
            context.downloads.insertAtTop(writeQueueRecord(record), later);
        } else {
            record.end = QueueLineEnd::AfterThumbs;
            context.downloads.append(writeQueueRecord(record), later);
        }
        context.downloads.updatetitle();
    });
    context.downloads.loadlist();
    return true;
}

void checkfollowinglinks(PageSavingContext& context, std::string_view data, const TDownload& record,
                         const LinkLists& recordLists) {
    std::string pagePath = record.SavePath;
    if (pagePath.empty() || pagePath.back() == '/') pagePath += pageFileOf(record.URL);
    const std::string pageDir = directoryPart(pagePath);
    if (!forcedirectoriesPLUS(pageDir, context.dialogs, context.settings.languageFlag(), nullptr)) return;
    LinkLists lists = recordLists;

    const bool html = looksLikeHTML(data) || isPageName(pagePath);
    int level = record.LinkLevel;
    if (html && level == 0 && isFramesetPage(data)) level = 1;

    std::string_view content = data;
    std::string rewritten;
    if (html) {
        const auto total = [](const LinkLists& l) {
            return l.savelinks.size() + l.pagelinks.size() + l.loadinglinks.size();
        };
        const std::size_t before = total(lists);
        ScanOptions options = scanOptions(context, level, pagePath);
        options.pictures = record.WithThumbs;
        options.mustContain = record.MustContain;
        generateLists(loadTagList(data), record.URL, lists, options);
        if (total(lists) > before + 2) {
            rewritten = newlocalizeLinks(data, lists, context.serveEvents);
            content = rewritten;
        }
    }
    if (!writePage(pagePath, content)) return;
    if (context.reportSavedFile) context.reportSavedFile(pagePath);
    if (!html) return;

    const std::string loginPrefix = joinLogin(record.UserName, record.Password, "");
    const std::string modifiedMode = record.ModifiedMode.size() <= 1 ? record.ModifiedMode : "1";
    const LinkLists* placeholderList = &lists;
    forEachQueuedEntry(lists, pageDir, [&](const std::string& loading, const std::string&, const std::string& target) {
        if (writePlaceholderIfMarked(context, target, loading, placeholderList)) return;
        const bool keepsLevel = startsWith(loading, "k");
        QueueRecord queued;
        queued.address = loginPrefix + (keepsLevel ? loading.substr(1) : loading);
        queued.referer = record.URL;
        queued.savePath = target;
        queued.overwrite = record.OverwriteExisting;
        queued.modifiedMode = modifiedMode;
        if (level + (keepsLevel ? 1 : 0) > 0) {
            queued.setLinkLevel(level - 1 + (keepsLevel ? 1 : 0), record.MustContain);
            queued.thumbs = record.WithThumbs;
            queued.lists = lists;
            queued.end = QueueLineEnd::AfterLists;
            context.downloads.insertAtTop(writeQueueRecord(queued), false);
        } else {
            queued.end = QueueLineEnd::AfterModifiedMode;
            context.downloads.append(writeQueueRecord(queued), false);
        }
        context.downloads.updatetitle();
    });
}

}  // namespace pagoro
