#include "import/LinkScanner.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "import/CssLinks.h"
#include "import/LocalNaming.h"
#include "text/HtmlPieces.h"
#include "text/Patterns.h"
#include "text/StringHelpers.h"
#include "text/TagAttributes.h"
#include "text/UrlHelpers.h"

namespace pagoro {

namespace {

bool isFrameTag(std::string_view tag) {
    return tag == "frame" || tag == "iframe" || tag == "layer";
}

bool isPageLinkTag(std::string_view tag) {
    return tag == "a" || tag == "area" || isFrameTag(tag);
}

// A value that needs no rewriting in the saved copy: already absolute, or no address at all.
bool isAbsoluteOrNoAddress(std::string_view raw) {
    return startsWithNoCase(raw, "http://") || startsWithNoCase(raw, "https://") ||
           startsWithNoCase(raw, "ftp://") || startsWithNoCase(raw, "mailto:") ||
           startsWithNoCase(raw, "javascript:");
}

// Addresses that name no file to fetch: data carried in the page, empty pages, objects of a script.
bool isNoFileAddress(std::string_view raw) {
    return startsWithNoCase(raw, "data:") || startsWithNoCase(raw, "about:") || startsWithNoCase(raw, "blob:") ||
           startsWithNoCase(raw, "javascript:") || startsWithNoCase(raw, "mailto:");
}

// An address of a scheme Pagoro does not fetch ("chrome:", "tel:", "news:"): it stays as written
// rather than being read as a relative path.
bool hasOtherScheme(std::string_view raw) {
    const std::size_t colon = raw.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = raw[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) return false;
    }
    const std::string scheme = asciiLower(raw.substr(0, colon));
    return scheme != "http" && scheme != "https" && scheme != "ftp" && scheme != "file";
}

bool isWebAddress(std::string_view raw) {
    return startsWithNoCase(raw, "http://") || startsWithNoCase(raw, "https://") || startsWithNoCase(raw, "ftp://");
}

// The values of "rel" that make a link tag's href part of the page.
bool isRequisiteRel(std::string_view rel) {
    bool requisite = false;
    std::size_t start = 0;
    const std::string lower = asciiLower(rel);
    while (start < lower.size()) {
        std::size_t end = lower.find_first_of(" \t\n\r", start);
        if (end == std::string::npos) end = lower.size();
        const std::string_view token = std::string_view(lower).substr(start, end - start);
        if (token == "stylesheet" || token == "icon" || token == "apple-touch-icon" || token == "preload" ||
            token == "modulepreload" || token == "manifest")
            requisite = true;
        start = end + 1;
    }
    return requisite;
}

// Where a link of a complete copy stands in the page: it decides the filters and the directory.
enum class Role {
    PageLink,   // a, area: level, must-contain text, placeholder pages
    Frame,      // frame, iframe, layer
    Form,       // a form action: made absolute only
    Media,      // pictures and media: the file types apply
    Requisite,  // stylesheets, scripts, icons, fonts: part of the page whatever the file types
};

constexpr std::size_t NoEntry = std::numeric_limits<std::size_t>::max();

void cutAt(std::string& text, char c) {
    if (const std::size_t at = text.find(c); at != std::string::npos) text.erase(at);
}

// One scan of one page; holds what every piece needs. Entries are only ever appended or have
// their link text written, never removed, so an entry's position stays valid for the whole scan
// and the indexes below can name entries by position.
class Scanner {
public:
    // expectedLinks: about how many entries the page will add, to size the indexes once.
    Scanner(LinkLists& lists, const ScanOptions& options, std::string_view pageURL, std::string base,
            std::string pageFile, std::size_t expectedLinks);

    // Takes the link of one tag piece. True when the piece gave its lowsrc picture and must be
    // visited once more for its src (srcPass).
    bool visit(std::string_view piece, bool srcPass);
    // A complete copy: every address of the piece (a tag, or the text of a style block).
    void visitComplete(std::string_view piece, bool styleText);

private:
    // Positions of the entries whose link text is "Z", for one loadinglinks value, in list order.
    // An entry that got a link text since stays in the vector and is skipped from `head` on.
    struct TakenOver {
        std::vector<std::size_t> positions;
        std::size_t head = 0;
    };

    bool considered(std::string_view tag) const;
    bool passesAddressFilter(const std::string& link, bool pageLink) const;
    bool withoutLevelLimit(const std::string& link) const;
    bool beyondLevel(bool withoutLimit) const;
    void takeComplete(Role role, const std::string& tag, const std::string& written);
    void takeCss(std::string_view css);
    void recordDropped(const std::string& raw);
    void recordKept(const std::string& tag, const std::string& link, bool placeholder);
    void append(std::string page, std::string loading, std::string save);
    void index(std::size_t position);
    std::size_t firstTakenOver(const std::string& loading);
    std::string freeName(std::string name);
    bool yieldsTo(std::size_t entry) const;

    LinkLists& m_lists;
    const ScanOptions& m_options;
    std::string_view m_pageURL;
    std::string m_base;
    std::string m_pageFile;
    // How many entries hold each link text: a link already listed is skipped.
    std::unordered_map<std::string, std::size_t> m_pageTexts;
    std::unordered_set<std::string> m_saveNames;
    std::unordered_map<std::string, TakenOver> m_takenOver;
    // The entry a link text of this page got first: a link kept takes it over when it was only
    // made absolute.
    std::unordered_map<std::string, std::size_t> m_firstEntry;
    // For a local name, the first of its numbered forms not yet taken when it was last asked for.
    // Names are never given back, so the forms before it stay taken.
    std::unordered_map<std::string, std::string> m_numberedFrom;
};

Scanner::Scanner(LinkLists& lists, const ScanOptions& options, std::string_view pageURL, std::string base,
                 std::string pageFile, std::size_t expectedLinks)
    : m_lists(lists),
      m_options(options),
      m_pageURL(pageURL),
      m_base(std::move(base)),
      m_pageFile(std::move(pageFile)) {
    const std::size_t expected = m_lists.size() + expectedLinks;
    m_pageTexts.reserve(expected);
    m_saveNames.reserve(expected);
    for (std::size_t i = 0; i < m_lists.size(); ++i) index(i);
}

bool Scanner::considered(std::string_view tag) const {
    if (tag == "img" || tag == "link" || tag == "area" || tag == "input" || tag == "body")
        return m_options.pictures;
    if (tag == "a") return m_options.level >= 0 || m_options.slideShowMode || !m_options.wholeSite.empty();
    if (tag == "form") return true;
    if (isFrameTag(tag)) return !m_options.slideShowMode;
    return false;
}

// The patterns see the address as it would be fetched: absolute, without its fragment.
bool Scanner::passesAddressFilter(const std::string& link, bool pageLink) const {
    if (link.empty() || m_options.addresses.empty()) return true;
    const std::string absolute = getFullURL(link.substr(0, link.find('#')), m_base);
    return pageLink ? m_options.addresses.allowsPageLink(absolute) : m_options.addresses.allowsRequisite(absolute);
}

// A page link into the site of a whole-site import knows no level.
bool Scanner::withoutLevelLimit(const std::string& link) const {
    if (link.empty() || m_options.wholeSite.empty()) return false;
    return followsWithoutLevelLimit(m_options.wholeSite, getFullURL(link.substr(0, link.find('#')), m_base));
}

// A page link the level drops: at level 0; below it only where a whole site let the anchors be
// considered at all.
bool Scanner::beyondLevel(bool withoutLimit) const {
    if (withoutLimit) return false;
    return m_options.level == 0 || (m_options.level < 0 && !m_options.wholeSite.empty());
}

bool Scanner::visit(std::string_view piece, bool srcPass) {
    const std::string tag = asciiLower(getTagName(piece));
    if (!considered(tag)) return false;

    // The attribute that gives the link; raw keeps it as written while the filters may drop it.
    // Blanks around a value are no part of the address: " http://other.host/" is another server.
    const std::string src = trim(getTagAttribute(piece, "src"));
    std::string raw = src;
    bool visitAgain = false;
    if (!srcPass && !src.empty()) {
        const std::string lowsrc = trim(getTagAttribute(piece, "lowsrc"));
        if (!lowsrc.empty()) {
            raw = lowsrc;
            visitAgain = true;
        }
    }
    if (tag == "link" && asciiLower(getTagAttribute(piece, "rel")) == "stylesheet")
        raw = trim(getTagAttribute(piece, "href"));
    if (tag == "body") raw = trim(getTagAttribute(piece, "background"));
    if (tag == "form") raw = trim(getTagAttribute(piece, "action"));
    const bool anchor = tag == "a" || tag == "area";
    const std::string href = anchor ? trim(getTagAttribute(piece, "href")) : std::string();
    if (anchor) raw = href;

    // A form action is never downloaded, only made absolute.
    std::string link = tag == "form" ? std::string() : raw;
    const bool unlimited = anchor && withoutLevelLimit(link);
    if (anchor) {
        if (beyondLevel(unlimited)) link.clear();
        if (!m_options.mustContain.empty() &&
            decodeAmp(link).find(m_options.mustContain) == std::string::npos)
            link.clear();
    }

    // 1. no fragment
    cutAt(link, '#');
    // 2. file types; from level 2 on every link survives, so pages leading further are not lost
    if (!isFrameTag(tag) && !m_options.typeList.empty() && m_options.level < 2 && !unlimited && !link.empty() &&
        !matchesTypeList(getURLFilename(trim(decodePercent(link)), "document.htm"), m_options.typeList))
        link.clear();
    // 3. queries
    if (m_options.avoidQueries && link.find('?') != std::string::npos) link.clear();
    // 4. same server; a relative link always counts as the same server
    if (m_options.sameServer && (link.starts_with("http:") || link.starts_with("https:")) &&
        getURLServer(link) != getURLServer(m_pageURL))
        link.clear();
    // 4b. the user's address patterns
    if (!passesAddressFilter(link, anchor)) link.clear();
    // 5. a link not followed (dropped by a filter) gets a placeholder page; one that only lost its
    // "#" fragment is followed like the page it names
    bool placeholder = false;
    if (m_options.zeroLevelHTMLs && !m_options.slideShowMode && (anchor || tag == "frame")) {
        const std::string& value = anchor ? href : src;
        if (link != value.substr(0, value.find('#'))) {
            link = value;
            placeholder = true;
        }
    }
    // 6. fragment again; a link to the page itself stays as written
    if (link.find('#') != std::string::npos) {
        cutAt(link, '#');
        raw = link;
    }
    if (link == m_pageFile) return visitAgain;
    // 7. no address to fetch
    if (startsWithNoCase(link, "javascript:") || startsWithNoCase(link, "mailto:")) link.clear();

    if (link.empty()) {
        recordDropped(raw);
    } else {
        recordKept(tag, link, placeholder);
    }
    return visitAgain;
}

// A dropped relative link would break in the saved copy: it is recorded to be made absolute ("Z").
// A link to a place in the page itself ("#top") stays as written. A complete copy lists dropped
// absolute web links too, so that they can be pointed at a copy the import makes of them elsewhere.
void Scanner::recordDropped(const std::string& raw) {
    if (raw.empty() || raw.front() == '#') return;
    if (m_options.completeCopy) {
        if (isNoFileAddress(raw) || m_pageTexts.contains(raw)) return;
        if (!isWebAddress(raw) && isAbsoluteOrNoAddress(raw)) return;
        append(raw, getFullURL(raw, m_base), "Z");
        return;
    }
    if (isAbsoluteOrNoAddress(raw)) return;
    append(raw, getFullURL(raw, m_base), "Z");
}

void Scanner::visitComplete(std::string_view piece, bool styleText) {
    if (styleText) {
        if (m_options.pictures) takeCss(piece);
        return;
    }
    const std::string tag = tagNameOf(piece);
    if (tag.empty() || tag.front() == '/') return;
    const std::vector<TagAttribute> attributes = parseTagAttributes(piece);
    const auto value = [&](std::string_view name) {
        return trim(tagAttributeValue(piece, attributes, name).value_or(std::string()));
    };
    const bool pictures = m_options.pictures;

    if (tag == "a" || tag == "area") {
        if (m_options.level >= 0 || m_options.slideShowMode || !m_options.wholeSite.empty())
            takeComplete(Role::PageLink, tag, value("href"));
    } else if (isFrameTag(tag)) {
        if (!m_options.slideShowMode) takeComplete(Role::Frame, tag, value("src"));
    } else if (tag == "form") {
        takeComplete(Role::Form, tag, value("action"));
    } else if (pictures) {
        if (tag == "link") {
            if (isRequisiteRel(value("rel"))) takeComplete(Role::Requisite, tag, value("href"));
        } else if (tag == "script") {
            takeComplete(Role::Requisite, tag, value("src"));
        } else if (tag == "img" || tag == "source" || tag == "input" || tag == "video" || tag == "audio" ||
                   tag == "track" || tag == "embed") {
            takeComplete(Role::Media, tag, value("lowsrc"));
            takeComplete(Role::Media, tag, value("src"));
            takeComplete(Role::Media, tag, value("poster"));
            if (const auto srcset = tagAttributeValue(piece, attributes, "srcset")) {
                for (const TextSpan& span : srcsetAddresses(*srcset))
                    takeComplete(Role::Media, tag, srcset->substr(span.from, span.length));
            }
        } else if (tag == "object") {
            takeComplete(Role::Media, tag, value("data"));
        } else if (tag == "body" || tag == "table" || tag == "td" || tag == "th") {
            takeComplete(Role::Media, tag, value("background"));
        }
    }
    if (pictures) {
        if (const auto style = tagAttributeValue(piece, attributes, "style")) takeCss(*style);
    }
}

void Scanner::takeCss(std::string_view css) {
    for (const CssLink& found : findCssLinks(css)) takeComplete(Role::Requisite, "style", found.address);
}

// The filters of a complete copy. Page links and frames keep every rule of a page link; the
// requisites of a page are fetched whatever their level or query, pictures and media only when
// their file type is selected.
void Scanner::takeComplete(Role role, const std::string& tag, const std::string& written) {
    std::string raw = trim(written);
    if (raw.empty() || raw.front() == '#' || hasOtherScheme(raw)) return;
    const bool pageLink = role == Role::PageLink || role == Role::Frame;
    std::string link = role == Role::Form ? std::string() : raw;
    const bool unlimited = role == Role::PageLink && withoutLevelLimit(link);
    if (role == Role::PageLink) {
        if (beyondLevel(unlimited)) link.clear();
        if (!m_options.mustContain.empty() && decodeAmp(link).find(m_options.mustContain) == std::string::npos)
            link.clear();
    }
    cutAt(link, '#');
    if ((role == Role::PageLink || role == Role::Media) && !m_options.typeList.empty() && m_options.level < 2 &&
        !unlimited && !link.empty() &&
        !matchesTypeList(getURLFilename(trim(decodePercent(link)), "document.htm"), m_options.typeList))
        link.clear();
    if (pageLink && m_options.avoidQueries && link.find('?') != std::string::npos) link.clear();
    // "Server only" means any other server, whatever the protocol or the case it is written in.
    // The parts a page is drawn with may come from anywhere (a fonts service, an image host).
    const bool partOfPage = role == Role::Requisite || role == Role::Media;
    if (m_options.sameServer && !(partOfPage && m_options.requisitesAnyServer) && isWebAddress(link) &&
        asciiLower(getURLServer(link)) != asciiLower(getURLServer(m_pageURL)))
        link.clear();
    if (!passesAddressFilter(link, role == Role::PageLink)) link.clear();
    const std::string unfragmented = raw.substr(0, raw.find('#'));
    bool placeholder = false;
    if (m_options.zeroLevelHTMLs && !m_options.slideShowMode && (role == Role::PageLink || tag == "frame") &&
        link != unfragmented) {
        link = unfragmented;
        placeholder = true;
    }
    raw = unfragmented;
    if (link == m_pageFile) return;  // the page itself
    if (isNoFileAddress(link)) link.clear();
    if (link.empty()) {
        recordDropped(raw);
        return;
    }
    const std::string kindTag = pageLink ? tag : std::string("img");
    recordKept(kindTag, link, placeholder);
}

void Scanner::recordKept(const std::string& tag, const std::string& link, bool placeholder) {
    const bool pageLink = isPageLinkTag(tag);
    std::string mark;
    if (tag == "iframe" || tag == "layer") {
        mark = "k";
    } else if (placeholder && pageLink) {
        mark = "o";
    }
    // A text listed before stays with its entry, unless that entry was only made absolute (a
    // form's action, a link a filter dropped): one tag never takes from another the copy of an
    // address both name, whichever comes first on the page.
    std::size_t earlier = NoEntry;
    if (m_pageTexts.contains(link)) {
        const auto first = m_firstEntry.find(link);
        if (first == m_firstEntry.end() || !yieldsTo(first->second)) return;
        earlier = first->second;
    }
    const std::string absolute = getFullURL(link, m_base);
    std::string loading = mark + absolute;

    // An ancestor already fetched this address: the page points at the ancestor's file. The
    // address is compared with and without its mark.
    const std::size_t takenOver = std::min(firstTakenOver(loading), firstTakenOver(absolute));
    if (takenOver != NoEntry) {
        m_lists.pagelinks[takenOver] = link;
        if (--m_pageTexts["Z"] == 0) m_pageTexts.erase("Z");
        ++m_pageTexts[link];
        m_firstEntry.insert_or_assign(link, takenOver);  // the text now stands first at the ancestor's entry
        // The entry listed before is left made absolute: the ancestor's file is this link's copy.
        if (earlier != NoEntry) {
            m_lists.loadinglinks[earlier] = absolute;
            m_lists.savelinks[earlier] = "Z";
        }
        return;
    }
    std::string name = linkLocalName(m_pageFile, absolute,
                                     pageLink ? LinkNameKind::Page : LinkNameKind::Picture, mark == "o");
    if (earlier != NoEntry) {
        m_lists.loadinglinks[earlier] = std::move(loading);
        m_lists.savelinks[earlier] = freeName(std::move(name));
        m_saveNames.insert(m_lists.savelinks[earlier]);
        return;
    }
    append(link, std::move(loading), freeName(std::move(name)));
}

// Whether the entry gives way to a link that is kept: it was only made absolute.
bool Scanner::yieldsTo(std::size_t entry) const { return m_lists.savelinks[entry] == "Z"; }

void Scanner::append(std::string page, std::string loading, std::string save) {
    m_lists.append(std::move(page), std::move(loading), std::move(save));
    index(m_lists.size() - 1);
}

void Scanner::index(std::size_t position) {
    const std::string& page = m_lists.pagelinks[position];
    ++m_pageTexts[page];
    m_firstEntry.try_emplace(page, position);
    m_saveNames.insert(m_lists.savelinks[position]);
    if (page == "Z") m_takenOver[m_lists.loadinglinks[position]].positions.push_back(position);
}

// The first entry still holding the link text "Z" whose address is `loading`, or NoEntry.
std::size_t Scanner::firstTakenOver(const std::string& loading) {
    const auto found = m_takenOver.find(loading);
    if (found == m_takenOver.end()) return NoEntry;
    TakenOver& entries = found->second;
    while (entries.head < entries.positions.size() && m_lists.pagelinks[entries.positions[entries.head]] != "Z")
        ++entries.head;
    return entries.head < entries.positions.size() ? entries.positions[entries.head] : NoEntry;
}

// The name, numbered with nextNumberedName until no entry's local name equals it. Numbering walks
// one chain of names and stops at the first one not taken; the walk for a name resumes where it
// stopped last time, since the names passed then are still taken.
std::string Scanner::freeName(std::string name) {
    if (!m_saveNames.contains(name)) return name;
    auto [known, inserted] = m_numberedFrom.try_emplace(name, name);
    std::string candidate = known->second;
    while (m_saveNames.contains(candidate)) candidate = nextNumberedName(candidate);
    known->second = candidate;
    return candidate;
}

}  // namespace

namespace {

template <typename Piece>
void removeScriptSections(std::vector<Piece>& pieces, const std::function<void()>& trim) {
    // One pass that keeps the pieces outside script sections, so a page of many scripts costs no
    // more than one of few.
    std::size_t kept = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < pieces.size();) {
        if (trim && ++count % PiecesPerTrim == 0) trim();
        if (asciiLower(getTagName(pieces[i])) == "script") {
            // End tags are written in capitals as often as not.
            ++i;
            while (i < pieces.size() && asciiLower(getTagName(pieces[i])) != "/script") ++i;
            continue;
        }
        if (kept != i) pieces[kept] = std::move(pieces[i]);
        ++kept;
        ++i;
    }
    pieces.resize(kept);
}

}  // namespace

void removeScriptPieces(std::vector<std::string>& pieces) { removeScriptSections(pieces, {}); }
void removeScriptPieces(std::vector<std::string_view>& pieces, const std::function<void()>& trim) {
    removeScriptSections(pieces, trim);
}

std::vector<std::string_view> scanTagList(std::string_view page, std::deque<std::string>& storage,
                                          const std::function<void()>& trim) {
    const auto isLineBreak = [](char c) { return c == '\r' || c == '\n'; };
    std::vector<std::string_view> pieces;
    std::size_t count = 0;
    // A piece as loadTagList cuts it; kept when it is a tag with an attribute or one the scan
    // steers by.
    const auto take = [&](std::size_t from, std::size_t to, bool lineBreaks) {
        if (trim && ++count % PiecesPerTrim == 0) trim();
        if (from >= to || page[from] != '<') return;
        const std::string_view raw = page.substr(from, to - from);
        const std::string name = asciiLower(getTagName(raw));
        const bool steering = name == "script" || name == "/script" || name == "base" || name == "/head";
        if (!steering && raw.find('=') == std::string_view::npos) return;
        if (!lineBreaks) {
            pieces.push_back(raw);
            return;
        }
        // loadTagList writes each line break as one blank, never two blanks in a row.
        std::string piece;
        for (const char c : raw) {
            if (isLineBreak(c)) {
                if (!piece.empty() && piece.back() == ' ') piece.pop_back();
                piece += ' ';
            } else {
                piece += c;
            }
        }
        storage.push_back(std::move(piece));
        pieces.push_back(storage.back());
    };
    std::size_t start = 0;
    bool lineBreaks = false;
    for (std::size_t i = 0; i < page.size(); ++i) {
        const char c = page[i];
        if (isLineBreak(c)) {
            lineBreaks = true;
        } else if (c == '<') {
            take(start, i, lineBreaks);
            start = i;
            lineBreaks = false;
        } else if (c == '>') {
            take(start, i + 1, lineBreaks);
            start = i + 1;
            lineBreaks = false;
        }
    }
    // As in loadTagList, an unclosed piece at the end is no piece.
    return pieces;
}

void removeScriptContents(std::vector<std::string_view>& pieces, const std::function<void()>& trim) {
    // With pieces from splitHtmlPieces the contents are one piece; with others, any number.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pieces.size();) {
        if (trim && (i + 1) % PiecesPerTrim == 0) trim();
        const bool script = tagNameOf(pieces[i]) == "script";
        if (kept != i) pieces[kept] = std::move(pieces[i]);
        ++kept;
        ++i;
        if (script) {
            while (i < pieces.size() && tagNameOf(pieces[i]) != "/script") ++i;
        }
    }
    pieces.resize(kept);
}

std::vector<std::string_view> completeScanPieces(std::string_view page, const std::function<void()>& trim) {
    std::vector<std::string_view> pieces;
    bool afterStyle = false;
    std::size_t count = 0;
    forEachHtmlPiece(page, [&](std::string_view piece) {
        if (trim && ++count % PiecesPerTrim == 0) trim();
        const std::string name = tagNameOf(piece);
        // A tag without an attribute names no address ("<p>", "</a>"); only the tags the scan
        // steers by stay.
        const bool steering = name == "script" || name == "/script" || name == "style" || name == "/style" ||
                              name == "base" || name == "/head";
        if (afterStyle || (!name.empty() && (steering || piece.find('=') != std::string_view::npos)))
            pieces.push_back(piece);
        afterStyle = name == "style";
    });
    return pieces;
}

namespace {

// The base tag's href among the first pieces, up to the head's end tag.
std::string baseHrefOf(const std::vector<std::string_view>& pieces) {
    for (const std::string_view piece : pieces) {
        const std::string tagName = asciiLower(getTagName(piece));
        if (tagName == "base") return getTagAttribute(piece, "href");
        if (tagName == "/head") break;
    }
    return {};
}

// Views of the pieces: of loadTagList's reading (scanTagList, the description's scan), or of
// splitHtmlPieces for complete copies (completeScanPieces).
std::string scanPieces(std::vector<std::string_view> pieces, std::string_view pageURL, LinkLists& lists,
                       const ScanOptions& options) {
    const bool complete = options.completeCopy;
    const std::string baseHref = baseHrefOf(pieces);
    std::string base = baseHref.empty() ? std::string(pageURL) : baseHref;
    std::string pageFile = options.pageFileName.empty() ? std::string("document.htm") : options.pageFileName;

    // Lists read back from a damaged record may differ in length; entry i has to be the same link
    // in all three, or merging would remove parts of different links.
    const std::size_t common = lists.size();
    lists.savelinks.resize(common);
    lists.pagelinks.resize(common);
    lists.loadinglinks.resize(common);
    // Taken-over entries never match a link text of this page, and this page lies one directory
    // deeper than the page their names were relative to.
    for (std::string& entry : lists.pagelinks) entry.assign(1, 'Z');
    for (std::string& entry : lists.savelinks) entry.insert(0, "../");

    // The contents of style blocks hold addresses too: the piece behind a style tag, unless it is
    // the end tag.
    std::vector<bool> styleText;
    if (complete) {
        removeScriptContents(pieces, options.trimPage);
        styleText.resize(pieces.size(), false);
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
            if (options.trimPage && (i + 1) % PiecesPerTrim == 0) options.trimPage();
            if (tagNameOf(pieces[i]) == "style" && tagNameOf(pieces[i + 1]) != "/style") styleText[i + 1] = true;
        }
    } else {
        removeScriptPieces(pieces, options.trimPage);
    }

    // Most tags of a page with many links are links; half the pieces is a fair guess, up to a
    // size the indexes grow from when a page has more (a page repeats most of its links).
    Scanner scanner(lists, options, pageURL, std::move(base), pageFile, std::min<std::size_t>(pieces.size() / 2, 1 << 16));
    for (std::size_t i = pieces.size(); i > 0; --i) {
        if (options.serveEvents) options.serveEvents();
        if (options.trimPage && i % PiecesPerTrim == 0) options.trimPage();
        if (complete) {
            scanner.visitComplete(pieces[i - 1], styleText[i - 1]);
        } else if (scanner.visit(pieces[i - 1], false)) {
            scanner.visit(pieces[i - 1], true);
        }
    }

    lists.append("Z", std::string(pageURL), fileNamePart(pageFile));
    return baseHref;
}

}  // namespace

std::string generateLists(std::vector<std::string> pieces, std::string_view pageURL, LinkLists& lists,
                          const ScanOptions& options) {
    // Owned pieces (tests, small pages): read as views of themselves.
    return scanPieces(std::vector<std::string_view>(pieces.begin(), pieces.end()), pageURL, lists, options);
}

std::string generateLists(std::vector<std::string_view> pieces, std::string_view pageURL, LinkLists& lists,
                          const ScanOptions& options) {
    return scanPieces(std::move(pieces), pageURL, lists, options);
}

}  // namespace pagoro
