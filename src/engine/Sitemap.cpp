/*
 * Collects addresses from sitemap and robots.txt text by plain string searches instead of an XML
 * parser, so malformed files still yield what can be found. A body goes through unpackedSitemap
 * first, and its result is the text readSitemap expects. The index flag then tells the caller
 * whether the locations are pages or further sitemaps to read. The functions share no state.
 */
#include "engine/Sitemap.h"

#include "engine/BodyDecoder.h"
#include "text/StringHelpers.h"

namespace pagoro {
namespace {

std::string decodedXmlText(std::string_view text) {
    // The 12 is both markers together, 9 and 3 characters: "<![CDATA[a]]>" gives "a". Entities
    // inside such a section are literal text and stay as they are.
    if (text.starts_with("<![CDATA[") && text.ends_with("]]>"))
        return std::string(text.substr(9, text.size() - 12));
    static constexpr std::pair<std::string_view, char> Entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string result;
    result.reserve(text.size());
    // One pass over the input, never over the result, so "&amp;lt;" becomes "&lt;" and not "<". An
    // unknown entity is copied unchanged.
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [entity, c] : Entities) {
                if (text.substr(i, entity.size()) == entity) {
                    result += c;
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) result += text[i++];
    }
    return result;
}

}  // namespace

SitemapDocument readSitemap(std::string_view xml) {
    SitemapDocument document;
    // The root element decides; a namespace prefix ("<sm:sitemapindex") is not in use by sites.
    const std::size_t indexAt = xml.find("<sitemapindex");
    const std::size_t urlsetAt = xml.find("<urlset");
    // Whichever root name comes first wins; with neither present the document counts as a plain
    // list.
    document.index =
        indexAt != std::string_view::npos && (urlsetAt == std::string_view::npos || indexAt < urlsetAt);
    for (std::size_t at = xml.find("<loc"); at != std::string_view::npos; at = xml.find("<loc", at)) {
        const std::size_t open = xml.find('>', at);
        if (open == std::string_view::npos) break;
        if (open != at + 4) {  // "<location>" or "<loc ...>": only the second one is a loc
            const char next = xml[at + 4];
            if (next != ' ' && next != '\t' && next != '\r' && next != '\n') {
                // Searching on from the ">" moves past this tag; otherwise the loop would find it
                // again forever.
                at = open;
                continue;
            }
        }
        const std::size_t close = xml.find("</loc>", open);
        if (close == std::string_view::npos) break;  // cut off
        // The inner trim lets a CDATA marker stand at the very start, where decodedXmlText looks
        // for it; the outer one removes blanks that were inside the section.
        const std::string location = trim(decodedXmlText(trim(xml.substr(open + 1, close - open - 1))));
        if (!location.empty()) document.locations.push_back(location);
        at = close + 6;
    }
    return document;
}

std::vector<std::string> robotsSitemaps(std::string_view robotsText, bool complete) {
    std::vector<std::string> sitemaps;
    for (std::size_t start = 0; start < robotsText.size();) {
        // CR LF yields an extra empty line between the two characters, which has no colon and is
        // skipped.
        std::size_t end = robotsText.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            // An unfinished last line of a cut text may hold half an address, so it is dropped.
            if (!complete) break;
            end = robotsText.size();
        }
        std::string_view line = robotsText.substr(start, end - start);
        line = line.substr(0, line.find('#'));
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && asciiLower(trim(line.substr(0, colon))) == "sitemap") {
            // The value is an address, itself holding a ":", so only the first colon separates.
            const std::string address = trim(line.substr(colon + 1));
            if (!address.empty()) sitemaps.push_back(address);
        }
        start = end + 1;
    }
    return sitemaps;
}

std::string unpackedSitemap(const std::string& body, std::size_t limit) {
    // These two bytes open a gzip stream. The casts matter where char is signed: 0x8b would be
    // negative there and never compare equal.
    if (body.size() < 2 || static_cast<unsigned char>(body[0]) != 0x1f ||
        static_cast<unsigned char>(body[1]) != 0x8b)
        return body.substr(0, limit);
    std::string unpacked;
    const auto decoder = BodyDecoder::forEncoding("gzip");
    decoder->feed(body, [&](std::string_view piece) {
        // Never wraps below zero, as no append exceeds the room left. With limit 10 and 8 bytes
        // held, a piece of 5 adds 2 and the callback returns false; an exact fill returns false as
        // well.
        const std::size_t room = limit - unpacked.size();
        unpacked.append(piece.substr(0, room));
        return piece.size() <= room && unpacked.size() < limit;
    });
    return unpacked;
}

}  // namespace pagoro
