#include "import/PlaceholderPage.h"

#include "import/SavedFile.h"
#include "platform/FileSystem.h"
#include "text/StringHelpers.h"
#include "text/TextCatalogue.h"
#include "text/UrlHelpers.h"

namespace pagoro {

namespace {

constexpr std::string_view LineEnd = "\r\n";

// Outside text written into HTML: it can neither end an attribute nor open a tag.
std::string escapeHtml(std::string_view text) {
    std::string result;
    for (const char c : text) {
        switch (c) {
            case '&': result += "&amp;"; break;
            case '"': result += "&quot;"; break;
            case '<': result += "&lt;"; break;
            case '>': result += "&gt;"; break;
            default: result += c;
        }
    }
    return result;
}

// The URL as the content of the PagoroURL meta tag. The tag reader decodes no entities, drops
// double quotes, ends the tag at ">", turns line breaks and TABs into blanks, removes blanks next
// to "=" and doubled blanks, and strips a single quote at either end of a value. Exactly those
// characters are percent-escaped (an equivalent URL); everything else stays byte for byte.
std::string metaContent(std::string_view url) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    const auto blankNeighbour = [&url](std::size_t i) { return url[i] == ' ' || url[i] == '='; };
    std::string result;
    for (std::size_t i = 0; i < url.size(); ++i) {
        const char c = url[i];
        const auto byte = static_cast<unsigned char>(c);
        const bool last = i + 1 == url.size();
        const bool escape = byte < 0x20 || c == '"' || c == '<' || c == '>' ||
                            (c == '\'' && (i == 0 || last)) ||
                            (c == ' ' && ((i > 0 && blankNeighbour(i - 1)) || (!last && blankNeighbour(i + 1))));
        if (escape) {
            result += '%';
            result += Hex[byte >> 4];
            result += Hex[byte & 0x0F];
        } else {
            result += c;
        }
    }
    return result;
}

std::string placeholderText(const std::string& url, const std::string& fileName, char languageFlag) {
    std::string page;
    const auto line = [&page](std::string_view text) {
        page += text;
        page += LineEnd;
    };
    line("<HTML><HEAD>");
    line("<META name=\"GENERATOR\" content=\"TORVALE's Pagoro\">");
    if (!url.empty()) line("<META name=\"PagoroURL\" content=\"" + metaContent(url) + "\">");
    line("<TITLE>Pagoro-Link</TITLE></HEAD><BODY>");
    line("<B>Torvale's Pagoro:</B><BR><BR>");
    line(pick(texts::PlaceholderNotImported, languageFlag));
    if (!url.empty()) {
        const std::string shown = escapeHtml(url);
        line("<A HREF=\"" + shown + "\" >" + shown + "</A><BR><BR>" +
             pick(texts::PlaceholderDragHint, languageFlag, {escapeHtml(fileName)}));
    }
    line("</CENTER></BODY></HTML>");
    return page;
}

std::string linkListText(const LinkLists& lists) {
    std::string text;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        text += lists.savelinks[i];
        text += '|';
        text += displayURL(stripListMark(lists.loadinglinks[i]));
        text += LineEnd;
    }
    return text;
}

}  // namespace

bool savelocalHTML(const std::string& path, std::string_view markedURL, const LinkLists* lists, char languageFlag,
                   std::string* error) {
    const std::string directory = directoryPart(path);
    if (!directory.empty() && !forceDirectories(directory)) {
        if (error) *error = pick(texts::DirectoryNotCreated, languageFlag, {directory});
        return false;
    }
    // A page written to disk holds no password.
    const std::string url = displayURL(stripListMark(markedURL));
    if (!writeSavedFile(path, placeholderText(url, fileNamePart(path), languageFlag), error)) return false;
    if (lists && !lists->savelinks.empty()) {
        return writeSavedFile(directory + "Pagoro.lst", linkListText(*lists), error);
    }
    return true;
}

}  // namespace pagoro
