#include "ReferenceScanner.h"

#include <algorithm>

#include "import/LocalNaming.h"
#include "text/HtmlPieces.h"
#include "text/Patterns.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro::reference {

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

void cutAt(std::string& text, char c) {
    if (const std::size_t at = text.find(c); at != std::string::npos) text.erase(at);
}

// One scan of one page; holds what every piece needs.
class Scanner {
public:
    Scanner(LinkLists& lists, const ScanOptions& options, std::string_view pageURL, std::string base,
            std::string pageFile)
        : m_lists(lists),
          m_options(options),
          m_pageURL(pageURL),
          m_base(std::move(base)),
          m_pageFile(std::move(pageFile)) {}

    // Takes the link of one tag piece. True when the piece gave its lowsrc picture and must be
    // visited once more for its src (srcPass).
    bool visit(const std::string& piece, bool srcPass);

private:
    bool considered(std::string_view tag) const;
    void recordDropped(const std::string& raw);
    void recordKept(const std::string& tag, const std::string& link, bool placeholder);
    void mergeNewest(const std::string& unmarked);

    LinkLists& m_lists;
    const ScanOptions& m_options;
    std::string_view m_pageURL;
    std::string m_base;
    std::string m_pageFile;
};

bool Scanner::considered(std::string_view tag) const {
    if (tag == "img" || tag == "link" || tag == "area" || tag == "input" || tag == "body")
        return m_options.pictures;
    if (tag == "a") return m_options.level >= 0 || m_options.slideShowMode;
    if (tag == "form") return true;
    if (isFrameTag(tag)) return !m_options.slideShowMode;
    return false;
}

bool Scanner::visit(const std::string& piece, bool srcPass) {
    const std::string tag = asciiLower(getTagName(piece));
    if (!considered(tag)) return false;

    // The attribute that gives the link; raw keeps it as written while the filters may drop it.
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
    if (anchor) {
        if (m_options.level == 0) link.clear();
        if (!m_options.mustContain.empty() &&
            decodeAmp(link).find(m_options.mustContain) == std::string::npos)
            link.clear();
    }

    // 1. no fragment
    cutAt(link, '#');
    // 2. file types; from level 2 on every link survives, so pages leading further are not lost
    if (!isFrameTag(tag) && !m_options.typeList.empty() && m_options.level < 2 && !link.empty() &&
        !matchesTypeList(getURLFilename(trim(decodePercent(link)), "document.htm"), m_options.typeList))
        link.clear();
    // 3. queries
    if (m_options.avoidQueries && link.find('?') != std::string::npos) link.clear();
    // 4. same server; a relative link always counts as the same server
    if (m_options.sameServer && (link.starts_with("http:") || link.starts_with("https:")) &&
        getURLServer(link) != getURLServer(m_pageURL))
        link.clear();
    // 5. a link not followed gets a placeholder page; losing only the fragment is no reason
    bool placeholder = false;
    if (m_options.zeroLevelHTMLs && !m_options.slideShowMode && (anchor || tag == "frame")) {
        const std::string& value = anchor ? href : src;
        if (link != value.substr(0, value.find('#'))) {
            link = value;
            placeholder = true;
        }
    }
    // 6. fragment again; a link to the page itself is only made absolute
    if (link.find('#') != std::string::npos) {
        cutAt(link, '#');
        raw = link;
    }
    if (link == m_pageFile) return visitAgain;  // the page itself: stays as written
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
void Scanner::recordDropped(const std::string& raw) {
    if (raw.empty() || raw.front() == '#' || isAbsoluteOrNoAddress(raw)) return;
    m_lists.append(raw, getFullURL(raw, m_base), "Z");
}

void Scanner::recordKept(const std::string& tag, const std::string& link, bool placeholder) {
    const bool pageLink = isPageLinkTag(tag);
    std::string mark;
    if (tag == "iframe" || tag == "layer") {
        mark = "k";
    } else if (placeholder && pageLink) {
        mark = "o";
    }
    const std::string absolute = getFullURL(link, m_base);
    std::string name = linkLocalName(m_pageFile, absolute,
                                     pageLink ? LinkNameKind::Page : LinkNameKind::Picture, mark == "o");
    const auto first = std::find(m_lists.pagelinks.begin(), m_lists.pagelinks.end(), link);
    if (first == m_lists.pagelinks.end()) {
        name = numberedAgainst(std::move(name), m_lists.savelinks);
        m_lists.append(link, mark + absolute, std::move(name));
        mergeNewest(absolute);
        return;
    }
    // The text listed before: a kept link takes its entry when it was only made absolute; an
    // ancestor holding the address takes the text instead.
    const std::size_t earlier = static_cast<std::size_t>(first - m_lists.pagelinks.begin());
    if (m_lists.savelinks[earlier] != "Z") return;
    for (std::size_t j = 0; j < m_lists.size(); ++j) {
        if (m_lists.pagelinks[j] != "Z") continue;
        if (m_lists.loadinglinks[j] == mark + absolute || m_lists.loadinglinks[j] == absolute) {
            m_lists.pagelinks[j] = link;
            m_lists.loadinglinks[earlier] = absolute;
            m_lists.savelinks[earlier] = "Z";
            return;
        }
    }
    m_lists.loadinglinks[earlier] = mark + absolute;
    m_lists.savelinks[earlier] = numberedAgainst(std::move(name), m_lists.savelinks);
}

// unmarked: the newest entry's address without its mark.
void Scanner::mergeNewest(const std::string& unmarked) {
    std::size_t newest = m_lists.size() - 1;
    const std::string page = m_lists.pagelinks[newest];
    const std::string loading = m_lists.loadinglinks[newest];

    // An ancestor already fetched this address: the page points at the ancestor's file.
    for (std::size_t j = 0; j < newest; ++j) {
        if (m_lists.pagelinks[j] != "Z") continue;
        if (m_lists.loadinglinks[j] == loading || m_lists.loadinglinks[j] == unmarked) {
            m_lists.pagelinks[j] = page;
            m_lists.removeAt(newest);
            return;
        }
    }
    // The same link text: one entry per address, and a real download wins over a placeholder.
    for (std::size_t j = 0; j < newest;) {
        if (m_lists.pagelinks[j] == page) {
            const std::string& older = m_lists.loadinglinks[j];
            if (older == loading || "o" + older == loading) {
                m_lists.removeAt(newest);
                return;
            }
            if ("o" + loading == older) {
                m_lists.removeAt(j);
                --newest;
                continue;
            }
        }
        ++j;
    }
}

}  // namespace

void removeScriptPieces(std::vector<std::string>& pieces) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (asciiLower(getTagName(pieces[i])) != "script") continue;
        std::size_t end = i + 1;
        // End tags are written in capitals as often as not.
        while (end < pieces.size() && asciiLower(getTagName(pieces[end])) != "/script") ++end;
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i),
                     pieces.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

std::string generateLists(std::vector<std::string> pieces, std::string_view pageURL, LinkLists& lists,
                          const ScanOptions& options) {
    const std::string baseHref = getBaseHref(pieces);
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
    for (std::string& entry : lists.pagelinks) entry = "Z";
    for (std::string& entry : lists.savelinks) entry.insert(0, "../");

    removeScriptPieces(pieces);

    Scanner scanner(lists, options, pageURL, std::move(base), pageFile);
    for (std::size_t i = pieces.size(); i > 0; --i) {
        if (options.serveEvents) options.serveEvents();
        if (scanner.visit(pieces[i - 1], false)) scanner.visit(pieces[i - 1], true);
    }

    lists.append("Z", std::string(pageURL), fileNamePart(pageFile));
    return baseHref;
}

}  // namespace pagoro::reference
