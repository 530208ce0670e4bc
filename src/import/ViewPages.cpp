/*
 * Saves the drawn views of a page as files and turns links to their routes into links to those
 * files. saveViewPages first gives the views distinct names, then runs each through the scan and
 * saving of a fetched page and reads the written file back to replace its route links; the page
 * itself comes last. One map from route to file serves all these rewrites, so it has to be
 * complete before the first view is written.
 */
#include "import/ViewPages.h"

#include <algorithm>
#include <map>
#include <set>

#include "import/ImportCopies.h"
#include "import/OwnNames.h"
#include "import/SavedFile.h"
#include "import/LocalNaming.h"
#include "platform/MappedFile.h"
#include "text/HtmlPieces.h"
#include "text/StringHelpers.h"
#include "text/TagAttributes.h"
#include "text/UrlHelpers.h"

namespace pagoro {

namespace {

// The route as the drawn document writes it in an attribute (newer browsers escape "<" and ">"
// there too).
std::string escapedAttribute(std::string_view text, bool angles = false) {
    std::string escaped;
    for (const char c : text) {
        if (c == '&') escaped += "&amp;";
        else if (c == '"') escaped += "&quot;";
        else if (angles && c == '<') escaped += "&lt;";
        else if (angles && c == '>') escaped += "&gt;";
        else escaped += c;
    }
    return escaped;
}

// The saved page with its links to the routes pointed at their files: href="#<route>" as the drawn
// document wrote it becomes href="<relative path>".
bool pointRoutesAtViews(const std::string& path, const std::map<std::string, std::string>& files) {
    const auto saved = MappedFile::open(path);
    if (!saved) return false;
    const std::string_view content = saved->view();
    const std::string directory = directoryPart(path);
    std::map<std::string, std::string> replacements;
    for (const auto& [route, file] : files) {
        const std::string target = "href=\"" + escapedAttribute(relativePath(directory, file)) + "\"";
        // A route holding "<" or ">" gets two keys, plain and escaped; for others the two are
        // equal and the second emplace does nothing.
        for (const bool angles : {false, true}) replacements.emplace("href=\"#" + escapedAttribute(route, angles) + "\"", target);
    }
    std::string rewritten;
    rewritten.reserve(content.size());
    bool changed = false;
    for (std::size_t at = 0; at < content.size();) {
        const std::size_t next = content.find("href=\"#", at);
        if (next == std::string_view::npos) {
            rewritten.append(content.substr(at));
            break;
        }
        rewritten.append(content.substr(at, next - at));
        // Six characters lead to the "#", past the opening quote, so this finds the closing one.
        // Without one the rest of the page becomes the attribute, matches no key and is copied
        // unchanged.
        const std::size_t close = content.find('"', next + 6);
        const std::string_view attribute =
            content.substr(next, close == std::string_view::npos ? std::string_view::npos : close + 1 - next);
        const auto found = replacements.find(std::string(attribute));
        rewritten.append(found == replacements.end() ? attribute : std::string_view(found->second));
        changed |= found != replacements.end();
        at = next + attribute.size();
    }
    return !changed || writeSavedFile(path, rewritten);
}

}  // namespace

std::string viewLocalName(std::string_view route) {
    std::string joined;
    std::size_t from = 0;
    // "!/pet/add" splits into "!", "pet" and "add"; the first is empty once its "!" is gone,
    // leaving "pet-add".
    while (from <= route.size()) {
        const std::size_t to = std::min(route.find('/', from), route.size());
        std::string piece = trim(route.substr(from, to - from));
        while (!piece.empty() && piece.front() == '!') piece.erase(0, 1);
        if (!piece.empty()) joined += (joined.empty() ? "" : "-") + piece;
        from = to + 1;
    }
    // The query is cut before decoding, so an encoded "%3F" in a route is not taken for the start
    // of a query.
    std::string name = safeLocalName(textToFilename(decodeURLName(joined.substr(0, joined.find('?')))), "view");
    const std::string lower = asciiLower(name);
    if (!lower.ends_with(".html") && !lower.ends_with(".htm")) name += ".html";
    return avoidingAnyOwnName(name);
}

std::vector<std::string> routeLinkTexts(std::string_view page) {
    std::vector<std::string> texts;
    std::set<std::string> seen;
    forEachHtmlPiece(page, [&](std::string_view piece) {
        const std::string tag = tagNameOf(piece);
        if (tag != "a" && tag != "area") return;
        const std::string href =
            trim(tagAttributeValue(piece, parseTagAttributes(piece), "href").value_or(""));
        const std::size_t hash = href.find('#');
        // A leading "#" is a link within this page, and a bare "#" at the end names no route;
        // "docs.html#top" falls to the next test as an ordinary anchor.
        if (hash == 0 || hash == std::string::npos || hash + 1 >= href.size()) return;
        if (href[hash + 1] != '/' && href[hash + 1] != '!') return;
        if (seen.insert(href).second) texts.push_back(href);
    });
    return texts;
}

bool saveViewPages(PageSavingContext& context, const TDownload& page, const std::string& pagePath,
                   const std::vector<ViewPage>& views, const LinkLists& lists) {
    const std::string directory = directoryPart(pagePath) + fileNamePart(pagePath) + "-links/";
    const std::string pageAddress = page.URL.substr(0, page.URL.find('#'));
    std::map<std::string, std::string> files;
    std::set<std::string> names;
    for (const ViewPage& view : views) {
        // Different routes can give one name: "/a/b" and "/a-b" both become "a-b.html", so the
        // later view takes a numbered one.
        std::string name = viewLocalName(view.route);
        while (names.contains(name)) name = nextNumberedName(name);
        names.insert(name);
        files.emplace(view.route, directory + name);
    }
    bool written = true;
    for (const ViewPage& view : views) {
        TDownload record = page;
        record.URL = pageAddress + "#" + view.route;
        record.Referer = page.URL;
        record.SavePath = files.at(view.route);
        // With LinkLevel 2, a view at depth 1 keeps 1 and one at depth 3 gets 0 instead of -1.
        record.LinkLevel = std::max(0, page.LinkLevel - view.depth);
        checkfollowinglinks(context, view.html, record, lists);
        // The call stands before written, so the later views are still rewritten after one has
        // failed.
        written = pointRoutesAtViews(record.SavePath, files) && written;
    }
    return pointRoutesAtViews(pagePath, files) && written;
}

}  // namespace pagoro
