/*
 * Builds random HTML, scan options and link lists from one seeded generator. A page is put
 * together from tags, a tag from attributes, an attribute from a link in some form of quoting. The
 * choices draw on the same generator through below and chance, so adding, removing or reordering a
 * draw changes what a seed yields from there on. The option and list values are picked to meet the
 * links of the pages, so that filters and merging have something to act on.
 */
#include "RandomPage.h"

#include <array>
#include <cctype>

namespace pagoro::test {

namespace {

// Entries are equally likely, so a value listed twice in an array comes up twice as often. The
// array must not be empty, since below(0) returns 0 and that index would not exist.
template <std::size_t N>
std::string_view oneOf(RandomPage& random, const std::array<std::string_view, N>& choices) {
    return choices[random.below(N)];
}

// Several entries collide on purpose in different ways: a.htm and its absolute address,
// x/index.htm and y/index.htm with the same file name, and "Z", which is a marker in the lists but
// plain link text here.
constexpr std::array<std::string_view, 32> Links{
    "a.htm", "A.HTM", "pics/b.gif", "pics/b.gif#x", "../up/c.jpg", "../../d.html", "e.cgi?x=1",
    "f.gif?s=2", "#top", "index.htm", "doc.htm", "doc.htm#part", "http://www.site.de/dir/g.gif",
    "http://www.site.de/h.htm", "http://other.de/i.htm", "HTTP://Other.de/j.GIF", "https://www.site.de/k.png",
    "ftp://files.de/l.zip", "mailto:m@site.de", "javascript:go()", "x/index.htm", "y/index.htm",
    "/root.css", "style.css", "a b.htm", "Z", "n.htm#", "./o.jpg", "sub/", "p.jpg", "q.htm&amp;r=1",
    "http://www.site.de/dir/a.htm"};

constexpr std::array<std::string_view, 16> Tags{
    "a", "A", "img", "IMG", "area", "frame", "iframe", "layer", "link", "body", "form", "input",
    "script", "p", "base", "Frame"};

}  // namespace

std::string RandomPage::link() {
    std::string chosen(oneOf(*this, Links));
    // Now and then a link only this page has, so pages differ in more than their order.
    if (chance(25)) chosen = "n" + std::to_string(below(40)) + (chance(50) ? ".htm" : "/index.gif");
    if (chance(5)) {
        // toupper is undefined for negative values, so the character is made unsigned first.
        for (char& c : chosen) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return chosen;
}

// The text as an attribute value: in double or single quotes, or bare.
std::string RandomPage::value(std::string_view text) {
    // Two of the four outcomes fall to the default, so half the values are in double quotes.
    // Nothing is escaped: a bare "a b.htm" falls apart at its blank.
    switch (below(4)) {
    case 0:
        return "'" + std::string(text) + "'";
    case 1:
        return std::string(text);
    default:
        return "\"" + std::string(text) + "\"";
    }
}

std::string RandomPage::attribute(std::string_view name, std::string_view text) {
    static constexpr std::array<std::string_view, 5> Equals{"=", "=", " = ", "= ", "="};
    static constexpr std::array<std::string_view, 5> Gaps{" ", " ", "  ", "\t", "\r\n"};
    // The gap comes first, so an attribute is set off from the tag name or the attribute before
    // it.
    return std::string(oneOf(*this, Gaps)) + std::string(name) + std::string(oneOf(*this, Equals)) + value(text);
}

std::string RandomPage::tag() {
    const std::string name(oneOf(*this, Tags));
    if (name == "p") return chance(50) ? "<p>" : "</P>";
    // Start and end tags are drawn independently, so a script may stay open to the end of the page
    // or be closed without having begun.
    if (name == "script") return chance(60) ? "<script language=\"x\">" : "</SCRIPT>";
    std::string result = "<" + name;
    const int attributes = 1 + static_cast<int>(below(3));
    for (int i = 0; i < attributes; ++i) {
        // Names are drawn without regard to the tag, so a tag can repeat an attribute or carry one
        // that does not belong to it.
        static constexpr std::array<std::string_view, 10> Names{
            "href", "src", "src", "lowsrc", "background", "action", "title", "alt", "rel", "HREF"};
        const std::string_view attributeName = oneOf(*this, Names);
        result += attributeName == "rel" ? attribute("rel", chance(70) ? "stylesheet" : "next")
                                         : attribute(attributeName, link());
    }
    if (chance(10)) result += " " + link();  // a bare word that is a link text too
    return result + (chance(5) ? "" : ">");
}

std::string RandomPage::page(int tags) {
    std::string result;
    if (chance(30)) result += "<head><BASE HREF=" + value(chance(50) ? "http://www.site.de/other/" : "base/") + ">";
    if (chance(10)) result += "</head>";
    for (int i = 0; i < tags; ++i) {
        result += tag();
        if (chance(30)) result += chance(50) ? " text " + link() + " " : "\r\n";
    }
    // Text after the last tag has to survive rewriting as it stands, unless that tag was left
    // unclosed and swallows it.
    if (chance(20)) result += " trailing " + link();
    return result;
}

ScanOptions RandomPage::options() {
    static constexpr std::array<std::string_view, 5> TypeLists{
        "", "*.htm*;*.gif;*.jpg", "*.gif", "*.htm;*.html;*.css", "*"};
    static constexpr std::array<std::string_view, 4> MustContain{"", "", "a", "htm"};
    // The names also occur among the links, so pages that link to themselves come up.
    static constexpr std::array<std::string_view, 4> PageFiles{"", "doc.htm", "index.htm", "a.htm"};
    ScanOptions options;
    options.typeList = std::string(oneOf(*this, TypeLists));
    options.slideShowMode = chance(10);
    options.avoidQueries = chance(50);
    options.sameServer = chance(40);
    options.pictures = chance(75);
    options.mustContain = std::string(oneOf(*this, MustContain));
    // Ranges from -1 to 3, which covers the limits the reference scanner tests for: below 0,
    // exactly 0, and 2 or more.
    options.level = static_cast<int>(below(5)) - 1;
    options.pageFileName = std::string(oneOf(*this, PageFiles));
    options.zeroLevelHTMLs = chance(50);
    return options;
}

LinkLists RandomPage::ancestorLists() {
    static constexpr std::array<std::string_view, 8> Addresses{
        "http://www.site.de/dir/a.htm", "ohttp://www.site.de/dir/a.htm", "http://www.site.de/dir/pics/b.gif",
        "khttp://other.de/i.htm", "http://www.site.de/up/c.jpg", "http://www.site.de/dir/doc.htm",
        "http://www.site.de/other/p.jpg", "http://www.site.de/dir/n3.htm"};
    static constexpr std::array<std::string_view, 6> Names{
        "index.htm-links/a.htm", "index.htm-img/b.gif", "Z", "doc.htm-links/index.htm", "up.htm", "a.htm"};
    LinkLists lists;
    const std::size_t entries = below(8);
    for (std::size_t i = 0; i < entries; ++i)
        lists.append(chance(80) ? "Z" : link(), std::string(oneOf(*this, Addresses)), std::string(oneOf(*this, Names)));
    // There may be no entries at all, and pop_back on an empty vector is undefined. If both
    // changes strike n entries, the lists hold n-1, n+1 and n items.
    if (chance(10) && !lists.savelinks.empty()) lists.savelinks.pop_back();
    if (chance(10)) lists.pagelinks.push_back("extra");
    return lists;
}

std::string RandomPage::framingText(std::size_t maxLength) {
    static constexpr std::array<std::string_view, 12> Pieces{
        "a", "b", "ab", "\"", "'", "=", " ", "#", ">", "\t", "a", "b"};
    std::string text;
    // Counts pieces, not characters: "ab" adds two, so the text can reach twice maxLength.
    const std::size_t length = below(maxLength + 1);
    for (std::size_t i = 0; i < length; ++i) text += oneOf(*this, Pieces);
    return text;
}

std::string RandomPage::framingPiece() {
    // The pieces contain no "<", so the opening one stays the only one, while a ">" may well turn
    // up inside.
    return "<" + framingText(24) + (chance(70) ? ">" : "");
}

LinkLists RandomPage::framingLists() {
    static constexpr std::array<std::string_view, 8> Links{"a", "b", "ab", "ba", "a b", "aa", "Z", ""};
    LinkLists lists;
    const std::size_t entries = below(7);
    // A replacement can frame a link of a later entry, as when "b" becomes a quoted "a", so the
    // order of the entries affects the result. The "L" keeps the address from being empty even if
    // framingText yields nothing.
    for (std::size_t i = 0; i < entries; ++i) {
        lists.append(chance(85) ? std::string(oneOf(*this, Links)) : framingText(2), "L" + framingText(3),
                     chance(20) ? "Z" : framingText(5));
    }
    return lists;
}

}  // namespace pagoro::test
