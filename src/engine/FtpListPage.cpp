/*
 * Splits a raw name listing at its line ends and builds the link page in memory, passing each name
 * through the HTML escaping before it is placed in the markup. The finished page then replaces the
 * target in one step.
 */
#include "engine/FtpListPage.h"

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"

namespace pagoro {

namespace {

std::string escapeHtml(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// A ":" before any "/" would make the browser take the name's start as a scheme.
bool readsAsAddress(std::string_view name) {
    // Without a "/" the second find gives npos, larger than any position, so "a:b" counts while
    // "a/b:c" does not.
    const auto colon = name.find(':');
    return colon != std::string_view::npos && colon < name.find('/');
}

}  // namespace

std::string listingPage(std::string_view listing) {
    std::string page = "<HTML><HEAD></HEAD><BODY>\r\n";
    std::size_t start = 0;
    while (start < listing.size()) {
        // A last line without a line end gives npos, which min turns into the listing's size.
        const std::size_t end = std::min(listing.find_first_of("\r\n", start), listing.size());
        const std::string_view name = listing.substr(start, end - start);
        // CR LF leaves an empty piece between its two characters: "a\r\nb" yields "a", "" and "b".
        if (!name.empty()) {
            const std::string text = escapeHtml(name);
            page +=
                "<A HREF=\"" + (readsAsAddress(name) ? "./" + text : text) + "\">" + text + "</A><BR>\r\n";
        }
        start = end + 1;
    }
    page += "</BODY></HTML>\r\n";
    return page;
}

void ftplistToHTML(const std::string& source, const std::string& target) {
    const std::optional<std::string> listing = readWholeFile(source);
    replaceFileAtomically(target, listingPage(listing.value_or(std::string())), nullptr);
}

}  // namespace pagoro
