#include "reports/SlideShow.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <filesystem>
#include <system_error>

#include "config/ConfigSettings.h"
#include "import/LinkLists.h"
#include "import/LinkScanner.h"
#include "platform/ContainedPath.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/MappedFile.h"
#include "reports/FileSearch.h"
#include "reports/ReportHtml.h"
#include "reports/SlideShowTexts.h"
#include "text/HtmlPieces.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {

namespace {

namespace fs = std::filesystem;

bool isDirectory(const std::string& path) {
    std::error_code ignored;
    return fs::is_directory(fs::path(path), ignored);
}

// A picture as the script's array holds it. "#" would end the address at a fragment; the other
// characters would end the script's string or the link the page writes from it, so a name taken
// from the web could otherwise add script of its own to the page.
std::string pictureReference(std::string_view reference) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string result;
    for (const char c : escapeHash(reference)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>' || byte < 0x20 || byte == 0x7F) {
            result += '%';
            result += Hex[byte >> 4];
            result += Hex[byte & 0x0F];
        } else {
            result += c;
        }
    }
    return result;
}

// Name order as people read it: letter case does not separate names; equal names keep byte order.
void sortByName(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string lowerA = asciiLower(a), lowerB = asciiLower(b);
        return lowerA != lowerB ? lowerA < lowerB : a < b;
    });
}

// The links of the saved page that lead to existing pictures, in page order.
std::vector<std::string> linkedPictures(const std::string& document, const std::string& directory,
                                        const std::string& picturePatterns,
                                        const std::function<void()>& processEvents) {
    // Read through a mapping and scanned as the engine scans large pages, so a page of tens of
    // megabytes is never held whole, let alone as a list of copies of its pieces.
    const auto page = MappedFile::open(document);
    std::deque<std::string> changedTags;
    const std::function<void()> trim = [&] { if (page) page->release(); };
    std::vector<std::string_view> pieces =
        page ? scanTagList(page->view(), changedTags, trim) : std::vector<std::string_view>();
    ScanOptions options;
    options.typeList = picturePatterns;
    options.slideShowMode = true;
    options.avoidQueries = false;
    options.sameServer = false;
    options.pictures = false;  // the embedded pictures are the thumbnails' part
    options.level = 1;
    options.pageFileName = fileNamePart(document);
    options.serveEvents = processEvents;
    options.trimPage = trim;
    LinkLists lists;
    generateLists(std::move(pieces), "", lists, options);
    // The scan lists a page's links from its last to its first.
    std::reverse(lists.pagelinks.begin(), lists.pagelinks.end());
    std::reverse(lists.savelinks.begin(), lists.savelinks.end());

    std::vector<std::string> pictures;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const std::string& link = lists.pagelinks[i];
        // "Z": the page's own entry, or a link that was not downloaded.
        if (link == "Z" || lists.savelinks[i] == "Z") continue;
        if (isFile(directory + decodePercent(link))) pictures.push_back(pictureReference(link));
    }
    return pictures;
}

// The files of the selected file types directly in the document's "-links" directory.
std::vector<std::string> selectedTypeFiles(const std::string& document, const std::string& selectedPatterns) {
    const std::string linksDir = document + "-links/";
    std::vector<std::string> names = FindMatchingFiles(linksDir, selectedPatterns);
    sortByName(names);
    std::vector<std::string> pictures;
    for (const std::string& name : names)
        if (isFile(linksDir + name)) pictures.push_back(pictureReference(fileNamePart(document) + "-links/" + name));
    return pictures;
}

void searchPictures(const std::string& directory, std::vector<std::string>& found,
                    const std::function<void()>& processEvents) {
    VerzList_all(directory, found, 8, "*.jpg", processEvents);
    VerzList_all(directory, found, 8, "*.gif", processEvents);
}

// Keeps the entries whose part below the document's directory passes the test. Only that part is
// looked at: an import directory whose own name holds "-img" or "-links" says nothing about its files.
void keepBelow(std::vector<std::string>& found, const std::string& directory,
               const std::function<bool(const std::string&)>& keep) {
    std::erase_if(found, [&](const std::string& path) {
        const std::string below = path.starts_with(directory) ? path.substr(directory.size()) : path;
        return !keep(below);
    });
}

bool holds(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// The pictures found in the directories saved for the document.
std::vector<std::string> directoryPictures(const std::string& document, const std::string& directory, bool thumbs,
                                           const std::function<void()>& processEvents) {
    const std::string linksDir = document + "-links/";
    const std::string imgDir = document + "-img/";
    std::vector<std::string> found;
    if (isDirectory(linksDir)) searchPictures(linksDir, found, processEvents);
    if (thumbs && isDirectory(imgDir)) searchPictures(imgDir, found, processEvents);
    if (!thumbs)
        keepBelow(found, directory, [](const std::string& below) {
            return !holds(below, "-img") && holds(below, "-links");
        });
    if (found.empty()) {
        // Pictures of the linked pages' own "-img" directories, when the linked ones are all there is.
        searchPictures(linksDir, found, processEvents);
        if (thumbs) searchPictures(imgDir, found, processEvents);
        if (!thumbs) keepBelow(found, directory, [](const std::string& below) { return holds(below, "-links"); });
    }
    if (found.empty()) {
        searchPictures(directory, found, processEvents);
        if (!thumbs) keepBelow(found, directory, [](const std::string& below) { return holds(below, "-links"); });
    }
    sortByName(found);
    std::vector<std::string> pictures;
    // Local paths already use "/"; a "\" in a name is part of the name and gets escaped.
    for (const std::string& path : found)
        pictures.push_back(
            pictureReference(path.starts_with(directory) ? path.substr(directory.size()) : getURLfromFILE(path)));
    return pictures;
}

// The .jpg and .gif files lying beside the document.
std::vector<std::string> picturesBeside(const std::string& directory) {
    std::vector<std::string> names = FindMatchingFiles(directory, "*.jpg;*.gif");
    sortByName(names);
    std::vector<std::string> pictures;
    for (const std::string& name : names)
        if (isFile(directory + name)) pictures.push_back(pictureReference(name));
    return pictures;
}

// The last component of a directory held with a trailing "/".
std::string lastComponent(const std::string& directory) {
    const std::string withoutSlash = directory.ends_with('/') ? directory.substr(0, directory.size() - 1) : directory;
    return fileNamePart(withoutSlash);
}

std::string parentDirectory(const std::string& directory) {
    const std::string withoutSlash = directory.ends_with('/') ? directory.substr(0, directory.size() - 1) : directory;
    return directoryPart(withoutSlash);
}

class PageText {
public:
    void line(std::string_view text) {
        m_text += text;
        m_text += "\r\n";
    }
    std::string take() { return std::move(m_text); }

private:
    std::string m_text;
};

void writeHead(PageText& page, const std::string& interval) {
    page.line("<HTML><HEAD>");
    page.line(GeneratorLine);
    for (const char* text : {
             "<BASE TARGET=\"rechts\">",
             "<TITLE>Images</TITLE>",
             "<script language=\"JavaScript\">",
             "<!-- ",
             "var nr = -1;",
             "var running = false;",
             "function showing(nm){",
             "  if (top.location != location)",
             "    parent.rechts.location.href = l[nm];",
             "    else",
             "    {",
             "      rechts = window.open(l[nm], \"rechts\", "
             "\"location=yes,scrollbars=yes,toolbar=yes,resizable=yes\"); ",
             "      rechts.focus();",
             "    }",
             "}",
             "function nextpic() {",
             "  if (nr < l.length-1)",
             "    nr++;",
             "    else",
             "     nr=0;",
             "  showing(nr); }",
             "function prevpic() {",
             "  if (nr > 0)",
             "    nr--;",
             "    else",
             "      nr=l.length-1;",
             "      showing(nr); }",
             "function showpic() {",
             "  if (running) {",
             "    if (nr < l.length-1)",
             "      nr++;",
             "      else",
             "        nr=0;",
             "    showing(nr);",
         })
        page.line(text);
    page.line("    setTimeout('showpic()', " + interval + ");");
    // Start leaves the counter on the picture it shows, so the next step shows the one after it
    // and no picture is skipped.
    for (const char* text : {
             " }",
             "}",
             "function startshow(pic) {",
             "  running=true;",
             "  showing(pic);",
             "  nr = pic;",
         })
        page.line(text);
    page.line("  setTimeout('showpic()', " + interval + ");");
    for (const char* text : {
             "}",
             "function stopshow() {",
             "  if (running==true)",
             "    running=false;",
             "      else",
             "      startshow(nr);",
             "}",
             "// -->",
             "</script>",
             "</HEAD>",
         })
        page.line(text);
}

void writeNavigation(PageText& page, std::size_t n, std::size_t pageCount, char language) {
    page.line("<HR><center>");
    if (n == 1) page.line("<A href=\"PagoroSL.htm\" Target=\"links\">&lt;&lt;&lt;</A> / ");
    if (n >= 2)
        page.line("<A href=\"PagoroSL-" + std::to_string(n - 1) + ".htm\" Target=\"links\">&lt;&lt;&lt;</A> / ");
    if (pageCount > 1) page.line(pick(texts::slideshow::PageLabel, language, {std::to_string(n + 1)}));
    if (n + 1 < pageCount)
        page.line(" / <A href=\"PagoroSL-" + std::to_string(n + 1) + ".htm\" Target=\"links\">&gt;&gt;&gt;</A> ");
    page.line("</center>");
}

void writeButtonsAndArrayStart(PageText& page) {
    for (const char* text : {
             "<form name=\"show\">",
             "<center><input type=\"button\" value=\"<<<\" onClick=\"prevpic()\"> <input type=\"button\" "
             "value=\">>>\" onClick=\"nextpic()\"><BR>",
             "<input type=\"button\" value=\"Start\" onClick=\"startshow(0)\"> <input type=\"button\" "
             "value=\"Stop\" onClick=\"stopshow()\"></center>",
             "</form>",
             "<script language=\"JavaScript\">",
             "<!-- ",
             "var x = 0;",
             "var l = new Array();",
         })
        page.line(text);
}

void writeTail(PageText& page) {
    for (const char* text : {
             "var lang=l.length;",
             "while (x < lang) {",
             "document.write(\"<nobr><A HREF='\"+ l[x] + \"' >\" +l[x] + \"</A></nobr><BR>\");",
             "x++;",
             "}",
             "// -->",
             "</script>",
             "</font></font></HTML>",
         })
        page.line(text);
}

}  // namespace

std::vector<std::string> slideShowPictures(const std::string& document, const std::string& picturePatterns,
                                           bool SlideShowThumbs, const std::string& selectedPatterns,
                                           const std::function<void()>& processEvents) {
    const std::string directory = directoryPart(document);
    std::vector<std::string> pictures;
    if (!SlideShowThumbs) {
        pictures = linkedPictures(document, directory, picturePatterns, processEvents);
        if (pictures.empty()) pictures = selectedTypeFiles(document, selectedPatterns);
    }
    if (pictures.empty()) pictures = directoryPictures(document, directory, SlideShowThumbs, processEvents);
    if (pictures.empty()) pictures = picturesBeside(directory);
    return pictures;
}

std::string slideShowPageName(std::size_t page) {
    return page == 0 ? std::string("PagoroSL.htm") : "PagoroSL-" + std::to_string(page) + ".htm";
}

std::vector<std::string> slideShowPageTexts(const std::string& document, const std::vector<std::string>& pictures,
                                            bool paging, const ConfigSettings& settings) {
    std::vector<std::string> pages;
    if (pictures.empty()) return pages;
    const std::size_t perPage = paging ? SlideShowPageSize : pictures.size();
    const std::size_t pageCount = (pictures.size() + perPage - 1) / perPage;
    const std::string interval = std::to_string(settings.integer(Setting::SlideShowInterval) * 1000);
    const std::string directory = directoryPart(document);
    const char language = settings.languageFlag();

    for (std::size_t n = 0; n < pageCount; ++n) {
        PageText page;
        writeHead(page, interval);
        page.line(bodyLine(settings));
        page.line(fontLine(settings.integer(Setting::ReportFontSize)));
        page.line("<A HREF=\"../report.htm\" TARGET=\"links\">" + htmlText(lastComponent(parentDirectory(directory))) +
                  "</A><BR><HR>");
        page.line("<B>" + htmlText(lastComponent(directory)) + "</B><BR>");
        if (paging) writeNavigation(page, n, pageCount, language);
        writeButtonsAndArrayStart(page);
        const std::size_t first = n * perPage;
        const std::size_t end = std::min(pictures.size(), first + perPage);
        for (std::size_t i = first; i < end; ++i)
            page.line("l[" + std::to_string(i - first) + "] = \"" + pictures[i] + "\";");
        writeTail(page);
        pages.push_back(page.take());
    }
    return pages;
}

bool createSlideShow(const std::string& document, const std::string& picturePatterns, bool paging,
                     const ConfigSettings& settings, const std::string& selectedPatterns,
                     const std::function<void()>& processEvents, std::string* error) {
    if (!isFile(document)) return true;
    const std::string directory = directoryPart(document);

    // An old show of more pages leaves nothing behind.
    std::vector<fs::path> oldPages;
    std::error_code failed;
    for (fs::directory_iterator entry(fs::path(directory), failed), end; !failed && entry != end;
         entry.increment(failed)) {
        std::error_code ignored;
        if (entry->is_regular_file(ignored) && compareDateiname(entry->path().filename().string(), "PagoroSL*.htm"))
            oldPages.push_back(entry->path());
    }
    for (const fs::path& page : oldPages) removeInside(page.string());

    const std::vector<std::string> pictures = slideShowPictures(
        document, picturePatterns, settings.boolean(Setting::SlideShowThumbs), selectedPatterns, processEvents);
    const std::vector<std::string> pages = slideShowPageTexts(document, pictures, paging, settings);
    for (std::size_t n = 0; n < pages.size(); ++n) {
        if (!replaceFileAtomically(directory + slideShowPageName(n), pages[n], error)) return false;
    }
    return true;
}

}  // namespace pagoro
