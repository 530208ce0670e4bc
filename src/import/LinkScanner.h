#pragma once
// The link scanner: reads the pieces of one HTML page and decides, tag by tag, which links the
// page has, which of them are downloaded, under which local name each is saved, and which only get
// their address made absolute in the saved copy. The result goes into the page's LinkLists, which
// may already hold the entries of ancestor pages, so that a file fetched for an ancestor is reused.

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "import/AddressFilter.h"
#include "import/LinkLists.h"
#include "import/SiteScope.h"

namespace pagoro {

struct ScanOptions {
    std::string typeList;        // the selected file types, a ";" list of joker patterns
    bool slideShowMode = false;  // only the slide show's picture search
    bool avoidQueries = true;    // links holding "?" are dropped
    bool sameServer = false;     // absolute web links to other servers are dropped
    // A complete copy: sameServer holds for page links and frames only; what the page needs
    // (requisites, pictures and media) comes from any server.
    bool requisitesAnyServer = false;
    bool pictures = true;        // pictures and embedded files are collected
    std::string mustContain;     // text every followed a/area link must hold; empty for none
    int level = 0;               // remaining link level of the page
    std::string pageFileName;    // the page's own file name, prefix of its -links/ and -img/ directories
    bool zeroLevelHTMLs = true;  // links not followed still get a placeholder page
    // A complete offline copy: beside pictures, a page's stylesheets, scripts, icons, media,
    // srcset candidates and the addresses in its style blocks and style attributes are collected
    // as its requisites (whatever their query), and absolute links not followed are listed ("Z")
    // so they can be pointed at a copy the import makes elsewhere.
    bool completeCopy = false;
    // The user's address patterns: page links (a, area) by both lists, every other link of the
    // page by the exclude list alone. A page link they drop is handled like one beyond the level.
    AddressFilter addresses;
    // A whole-site import: page links (a, area) into this part of the site are followed whatever
    // the level (the file types do not hold them back either). Empty: the level holds for all.
    SiteScope wholeSite;
    std::function<void()> serveEvents;  // called once per piece, so a window stays responsive
    std::function<void()> trimPage;     // called now and then, so a mapped page gives memory back
};

// The pieces of splitHtmlPieces that a complete copy's scan reads: the tags with attributes, the
// tags it steers by (script, style, base, the head's end) and the contents of style blocks. Other
// pieces hold no address, and a page is mostly text and tags by halves. trim as in ScanOptions.
std::vector<std::string_view> completeScanPieces(std::string_view page, const std::function<void()>& trim = {});

// Deletes every script section: from a "script" tag up to, not including, its "/script" tag (the
// rest of the page when there is none), so links written by scripts are never seen.
void removeScriptPieces(std::vector<std::string>& pieces);
void removeScriptPieces(std::vector<std::string_view>& pieces, const std::function<void()>& trim = {});

// The pieces of loadTagList that the description's scan reads: the tags with an attribute and the
// tags it steers by (script, base, the head's end); text and bare tags hold no link. A tag that
// loadTagList leaves as the page has it is a view into the page; one it changes (line breaks
// made blanks) is kept in storage. trim as in ScanOptions.
std::vector<std::string_view> scanTagList(std::string_view page, std::deque<std::string>& storage,
                                          const std::function<void()>& trim = {});
// The same, but the "script" tags themselves stay, so their src can be collected.
void removeScriptContents(std::vector<std::string_view>& pieces, const std::function<void()>& trim = {});

// Adds the links of the page (pieces from loadTagList, visited last to first) to the lists and
// closes them with the page's own entry: "Z", the page URL, the page's file name. Entries already
// in the lists are taken over from the parent page: their pagelinks become "Z" and their savelinks
// get "../" in front. The result is the href of the page's base tag, empty when there is none.
// Links already listed, ancestor entries and taken local names are looked up through indexes, so a
// page costs about in proportion to its links, not their square.
std::string generateLists(std::vector<std::string> pieces, std::string_view pageURL, LinkLists& lists,
                          const ScanOptions& options);
// A complete copy (completeCopy on): the pieces come from completeScanPieces (or splitHtmlPieces),
// as the address rewriter reads them.
std::string generateLists(std::vector<std::string_view> pieces, std::string_view pageURL, LinkLists& lists,
                          const ScanOptions& options);

}  // namespace pagoro
