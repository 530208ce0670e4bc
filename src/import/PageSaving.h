#pragma once
// Saving a page: the imported page (LoadLocalAndSaveLocal) and every page the engine downloads
// (checkfollowinglinks) are scanned for links, rewritten to point at the local copies, written,
// and each collected link becomes a download-list line; links that are not followed get a
// placeholder page at once.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigSettings.h"
#include "import/DownloadListSink.h"
#include "import/FrameChooser.h"
#include "import/ImportCopies.h"
#include "import/LinkLists.h"
#include "import/TDownload.h"
#include "platform/Dialogs.h"

namespace pagoro {

struct PageSavingContext {
    const ConfigSettings& settings;
    Dialogs& dialogs;
    DownloadListSink& downloads;
    // The patterns of the checked file types, read when a page is scanned.
    std::function<std::string()> selectedPatterns;
    // The frame dialog; none loads every frame.
    FrameChooser* frames = nullptr;
    // The login prefix ("user:password|") for an address, or empty; asked once per imported page.
    std::function<std::string(std::string_view url)> getPassword;
    // The main window's "later" box: the imported page's links go to the to-do list.
    std::function<bool()> later;
    // A file was saved: the report logs note it.
    std::function<void(const std::string& path)> reportSavedFile;
    // Called now and then during long scans and rewrites so a window stays responsive.
    std::function<void()> serveEvents;
    // The copies of the running imports; with CompleteCopy on, each address is fetched once per
    // import. None: every page names its own copies.
    ImportCopies* copies = nullptr;

    // The whole-site imports of this run: import directory -> the address imported there.
    std::map<std::string, std::string> siteImports;

    int placeholderPages = 0;     // placeholder pages written in this run
    bool importAborted = false;   // set when a directory could not be created
};

// The page of an import, already copied or saved to pagePath: scanned, rewritten, written back,
// its links queued. A frameset page first offers its frames. With a "file:" base the links name
// local files: they are copied at once (pages localized in turn, as deep as the level says) and
// reported to the sink's localCopyEnded, never queued. A page larger than largestScannedPage is
// copied to pagePath as it is and reported to the sink's pageNotScanned. True when the page was
// handled.
bool LoadLocalAndSaveLocal(PageSavingContext& context, const std::string& sourceFile, std::string_view baseURL,
                           int level, std::string pagePath);

// A page the engine downloaded: saved to the record's target and its links queued. trimPage (when
// given) lets a page read through a mapping give its memory back as the passes go.
void checkfollowinglinks(PageSavingContext& context, std::string_view data, const TDownload& record,
                         const LinkLists& lists, const std::function<void()>& trimPage = {});

// The largest page whose links are scanned, in bytes (MaxScanSize): a larger one is saved as it
// is, since the scan holds it in memory several times over.
std::int64_t largestScannedPage(const ConfigSettings& settings);

// Names of files that are never pages to scan further: pictures, sound, video, archives,
// documents, style sheets and scripts. Names not listed may still be pages (.php, .shtml, no
// extension), whatever they turn out to be.
bool isPlainFileName(const std::string& localName);

// True when pages are saved as complete offline copies (CompleteCopy on, copies kept).
bool completeCopy(const PageSavingContext& context);

// A stylesheet the engine downloaded (complete copies only): the fonts, pictures and stylesheets
// it names are queued like pictures of a page, saved in "<stylesheet name>-img/" beside it, and
// the stylesheet is written pointing at them. False when it could not be written.
bool saveStylesheet(PageSavingContext& context, std::string_view data, const TDownload& record);

// The engine saved the line planned for plannedPath under path: the import's other pages may point
// at it.
void copySaved(PageSavingContext& context, const std::string& plannedPath, const std::string& path,
               const std::string& finalAddress);

// The pages a sitemap of a whole-site import names (WholeSite, complete copies): those of its part
// of the site that the import has neither saved nor queued are queued as followed pages in the
// import's own "-links/" directory. startPagePath is the imported page's path, as the sink's
// sitemapsWanted gave it. Returns how many were queued.
std::size_t addSitemapPages(PageSavingContext& context, const std::string& startPagePath,
                            const std::vector<std::string>& addresses);

// The running imports ended: their pages are made to point at what arrived (see ImportCopies).
void finishImports(PageSavingContext& context);

}  // namespace pagoro
