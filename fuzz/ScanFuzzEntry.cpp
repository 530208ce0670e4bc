/*
 * Runs one fuzz input through the link scanner and page rewriter twice, once in the tested code
 * and once in a reference implementation, and reports the first disagreement as text. The leading
 * bytes select options, page URL and attribute name; the rest is the page, optionally followed by
 * ancestor lists. Scanning comes first and its lists feed the rewriter, so a rewrite difference is
 * reported only after the scans have agreed. The complete-copy mode runs last and is checked
 * against properties of its own output instead of the reference.
 */
#include "ScanFuzzEntry.h"

#include <array>
#include <cstdint>
#include <span>

#include "ReferenceRewriter.h"
#include "ReferenceScanner.h"
#include "import/AddressRewriter.h"
#include "import/LinkScanner.h"
#include "import/PageRewriter.h"
#include "text/HtmlPieces.h"
#include "text/StringHelpers.h"
#include "text/TagAttributes.h"

namespace pagoro::fuzz {

namespace {

// Bytes 0 to 2 are read as choices, so this must grow if another one is read.
constexpr std::size_t HeaderSize = 3;

// The modulo makes every byte value a valid choice, so no input is rejected; choices must not be
// empty.
std::string_view choose(std::uint8_t byte, std::span<const std::string_view> choices) {
    return choices[byte % choices.size()];
}

// Fields share bits, so some combinations are tied together. levelAndTypes 13 gives level 13 % 5 -
// 1 = 2 and, through 13 >> 3 = 1, the second type list. The level ranges from -1 to 3.
ScanOptions optionsFrom(std::uint8_t flags, std::uint8_t levelAndTypes, std::uint8_t more) {
    static constexpr std::array<std::string_view, 5> TypeLists{"", "*.htm*;*.gif;*.jpg", "*.gif", "*", "?.*;a*"};
    static constexpr std::array<std::string_view, 4> MustContain{"", "a", "htm", "&"};
    static constexpr std::array<std::string_view, 4> PageFiles{"", "doc.htm", "index.htm", "a b"};
    ScanOptions options;
    options.slideShowMode = (flags & 0x01) != 0;
    options.avoidQueries = (flags & 0x02) != 0;
    options.sameServer = (flags & 0x04) != 0;
    options.pictures = (flags & 0x08) != 0;
    options.zeroLevelHTMLs = (flags & 0x10) != 0;
    options.pageFileName = std::string(choose(flags >> 5, PageFiles));
    options.level = levelAndTypes % 5 - 1;
    options.typeList = std::string(choose(levelAndTypes >> 3, TypeLists));
    options.mustContain = std::string(choose(more, MustContain));
    return options;
}

// Lines of "page|loading|save"; missing fields stay empty, so the lists may differ in length.
LinkLists listsFrom(std::string_view text) {
    LinkLists lists;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        std::array<std::string, 3> fields;
        // Stops after three fields, so in "a|b|c|d" the d is dropped. "a||c" adds to pagelinks and
        // savelinks but not to loadinglinks.
        for (std::size_t f = 0; f < fields.size() && !line.empty(); ++f) {
            const std::size_t bar = line.find('|');
            fields[f] = std::string(line.substr(0, bar));
            line = bar == std::string_view::npos ? std::string_view() : line.substr(bar + 1);
        }
        // Added even when empty, so a blank line between others still makes an entry.
        lists.pagelinks.push_back(fields[0]);
        if (!fields[1].empty()) lists.loadinglinks.push_back(fields[1]);
        if (!fields[2].empty()) lists.savelinks.push_back(fields[2]);
    }
    return lists;
}

std::string describe(const char* what, const LinkLists& fast, const LinkLists& slow) {
    if (fast == slow) return {};
    return std::string(what) + ": the lists differ";
}

// A complete copy's scan and rewrite: the lists stay parallel, every local name stays below the
// page's directory, and a page without base tags is unchanged when nothing is replaced.
std::string completeCopy(std::string_view page, std::string_view pageURL, ScanOptions options) {
    // options is a by-value copy, so the caller's settings stay as they were.
    options.completeCopy = true;
    LinkLists lists;
    generateLists(completeScanPieces(page), pageURL, lists, options);
    if (lists.pagelinks.size() != lists.savelinks.size() || lists.pagelinks.size() != lists.loadinglinks.size())
        return "complete generateLists: the lists differ in length";
    for (const std::string& name : lists.savelinks) {
        if (name.starts_with("../") || name.find("/../") != std::string::npos || name.starts_with("/"))
            return "complete generateLists: a name climbs out: " + name;
    }
    const AddressLookup none = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    // The text "<base" anywhere, even in "<basefont", skips this comparison.
    if (!containsNoCase(page, "<base") && rewritePageAddresses(page, none) != page)
        return "rewritePageAddresses: the page changed without replacements";
    // Replacing every address walks every path of the rewriter, for the sanitizers of the fuzzer.
    const AddressLookup marked = [](const std::string& address) -> std::optional<std::string> {
        return "local/" + address;
    };
    static_cast<void>(rewritePageAddresses(page, marked));
    return {};
}

}  // namespace

// An empty result means that no check failed or that the input was shorter than the header.
std::string scanAndRewrite(std::string_view input) {
    if (input.size() < HeaderSize) return {};
    // The cast keeps bytes from 0x80 up positive where char is signed; otherwise the shifts below
    // would extend the sign.
    const auto byte = [&input](std::size_t i) { return static_cast<std::uint8_t>(input[i]); };
    const ScanOptions options = optionsFrom(byte(0), byte(1), byte(2));
    static constexpr std::array<std::string_view, 4> PageURLs{
        "http://www.site.de/dir/doc.htm", "https://h/", "ftp://f.de/x/y.htm", "doc.htm"};
    const std::string_view pageURL = choose(byte(2) >> 2, PageURLs);
    static constexpr std::array<std::string_view, 6> Names{"href", "src", "", "a b", "=", "\""};
    const std::string_view attributeName = choose(byte(2) >> 5, Names);

    std::string_view rest = input.substr(HeaderSize);
    // The first NUL ends the page, and what follows is read as list lines. Without a NUL the whole
    // rest is the page and the ancestor lists are empty.
    const std::size_t split = rest.find('\0');
    const std::string_view page = rest.substr(0, split);
    const LinkLists ancestors =
        split == std::string_view::npos ? LinkLists() : listsFrom(rest.substr(split + 1));

    const std::vector<std::string> pieces = loadTagList(page);
    // Attribute names the scanner never asks for, empty and odd ones included.
    volatile std::size_t attributeBytes = 0;
    // The volatile sum keeps the calls from being optimized away; their results are not compared.
    for (const std::string& piece : pieces) attributeBytes = attributeBytes + getTagAttribute(piece, attributeName).size();

    // Each implementation gets its own copy because the scan changes the lists in place.
    LinkLists fast = ancestors;
    LinkLists slow = ancestors;
    if (generateLists(pieces, pageURL, fast, options) != reference::generateLists(pieces, pageURL, slow, options))
        return "generateLists: the base differs";
    if (std::string difference = describe("generateLists", fast, slow); !difference.empty()) return difference;

    if (newlocalizeLinks(page, fast) != reference::newlocalizeLinks(page, slow))
        return "newlocalizeLinks: the pages differ";
    // Compared again because the rewriter also receives the lists as modifiable and must leave
    // both sets equal.
    if (std::string difference = describe("newlocalizeLinks", fast, slow); !difference.empty()) return difference;

    // The rewriter also meets lists it did not make, such as the ancestor lists as read.
    LinkLists raw = ancestors;
    // Copied afresh from ancestors, since fast and slow already hold scan results.
    LinkLists rawSlow = ancestors;
    if (newlocalizeLinks(page, raw) != reference::newlocalizeLinks(page, rawSlow))
        return "newlocalizeLinks on ancestor lists: the pages differ";
    if (std::string difference = describe("newlocalizeLinks on ancestor lists", raw, rawSlow); !difference.empty())
        return difference;
    return completeCopy(page, pageURL, options);
}

}  // namespace pagoro::fuzz
