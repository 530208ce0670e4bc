/*
 * Sorts the links of a saved tree into absolute, local and broken ones. The walk picks the pages
 * by extension, cuts each into pieces and takes the link attributes from those that start with
 * "<". A value is tested for a scheme first, and only one without it is looked up on disk. The
 * helpers share no state; the results gather in the returned LinkCheck.
 */
#include "SavedPageLinks.h"

#include <cctype>
#include <filesystem>

#include "support/TempDirectory.h"
#include "text/HtmlPieces.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro::test {
namespace {

namespace fs = std::filesystem;

bool isPage(const fs::path& path) {
    const std::string extension = asciiLower(path.extension().string());
    return extension == ".htm" || extension == ".html";
}

// "http:", "mailto:", "javascript:" ...: a scheme before any "/", "?" or "#".
bool hasScheme(const std::string& value) {
    const std::size_t colon = value.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(value[0]))) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = value[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

bool namesFile(const fs::path& directory, const std::string& relative) {
    std::error_code error;
    // The name as written goes first, so a file really called "a%20b.htm" is found; then
    // "my%20page.htm" finds "my page.htm". With the error code a failed lookup counts as no file
    // instead of throwing.
    return fs::is_regular_file(directory / relative, error) ||
           fs::is_regular_file(directory / decodePercent(relative), error);
}

}  // namespace

LinkCheck checkSavedPageLinks(const std::string& directory) {
    LinkCheck check;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        if (!entry.is_regular_file() || !isPage(entry.path())) continue;
        ++check.pages;
        const std::string page = readFile(entry.path().string());
        for (const std::string& piece : loadTagList(page)) {
            if (piece.empty() || piece.front() != '<') continue;
            for (const char* attribute : {"href", "src"}) {
                std::string value = trim(getTagAttribute(piece, attribute));
                // "b.htm#top" becomes "b.htm" and "#top" becomes empty; without a "#", the value
                // stays whole.
                value = value.substr(0, value.find('#'));
                if (value.empty()) continue;  // none, or a jump inside the page
                if (hasScheme(value)) {
                    ++check.absoluteLinks;
                } else if (namesFile(entry.path().parent_path(), value)) {
                    ++check.localLinks;
                } else {
                    check.broken.push_back(fs::relative(entry.path(), directory).string() + " -> " + value);
                }
            }
        }
    }
    return check;
}

}  // namespace pagoro::test
