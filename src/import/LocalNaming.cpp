#include "import/LocalNaming.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>

#include "config/IniFile.h"
#include "import/OwnNames.h"
#include "platform/DateTimeText.h"
#include "platform/Dialogs.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "text/StringHelpers.h"
#include "text/TextCatalogue.h"
#include "text/UrlHelpers.h"

namespace pagoro {

namespace {

constexpr std::string_view DefaultPageName = "document.htm";
constexpr std::string_view DefaultPictureName = "image";
constexpr std::string_view DefaultDirectoryName = "DIR";

// Length of the valid UTF-8 sequence that starts at text[i], or 0 when the bytes there are none
// (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short).
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byteAt = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byteAt(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (byteAt(i + 1) < low || byteAt(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if ((byteAt(i + k) & 0xC0) != 0x80) return 0;
    return length;
}

bool isScriptExtension(std::string_view lowerExtension) {
    return lowerExtension == ".exe" || lowerExtension == ".dll" || lowerExtension == ".cgi" ||
           lowerExtension == ".pl" || lowerExtension == ".asp";
}

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && asciiLower(text.substr(text.size() - suffix.size())) == suffix;
}

// Where the extension of the file name (as getURLFilename found it in lowerText) stands in the
// text. The file name follows the last separator; taking the extension there, and not its first
// occurrence anywhere, keeps a directory or server such as "www.planet.de" or "/dl/a.pl/" intact.
std::size_t fileExtensionPosition(std::string_view lowerText, std::string_view lowerName,
                                  std::string_view extension) {
    const std::size_t separator = lowerText.find_last_of("/\\");
    const std::size_t segment = separator == std::string_view::npos ? 0 : separator + 1;
    const std::size_t name = lowerText.find(lowerName, segment);
    if (name != std::string_view::npos) return name + lowerName.size() - extension.size();
    return lowerText.find(extension);
}

// The URL's file name as it is saved: percent escapes decoded, cut to a safe single name.
std::string cleanedFileName(std::string_view url, std::string_view defaultName) {
    const std::string name = getURLFilename(trim(decodePercent(url)), defaultName);
    return safeLocalName(textToFilename(decodeURLName(name)), defaultName);
}

// The URL a page link is named after: no query, no script extension (such a link is saved as a
// page without extension), no fragment, and ".html" for a placeholder page.
std::string pageLinkURL(std::string_view absoluteURL, bool placeholder) {
    std::string url(absoluteURL.substr(0, absoluteURL.find('?')));
    const std::string lower = asciiLower(url);
    const std::string name = getURLFilename(lower, DefaultPageName);
    const std::string extension = getExtension(name);
    if (isScriptExtension(extension)) {
        const std::size_t at = fileExtensionPosition(lower, name, extension);
        if (at != std::string::npos) url.erase(at, extension.size());
    }
    url = url.substr(0, url.find('#'));
    if (placeholder && !endsWithNoCase(url, ".html") && !endsWithNoCase(url, ".htm")) url += ".html";
    return url;
}

// The address an import directory belongs to; empty for a free directory.
std::string storedImportAddress(const std::string& directory) {
    const std::string settings = directory + "Pagoro.ini";
    if (sizeOfFile(settings) >= 0) return IniFile(settings).readString("config", "url", "");
    return IniFile(directory + "Pagoro.url").readString("InternetShortcut", "url", "");
}

// Today plus a real number of days, counted on the local clock as a calendar does.
QDate dayWithOffset(double dayOffset) {
    const QDateTime now = currentDateTime();
    if (!std::isfinite(dayOffset)) dayOffset = 0;
    const double seconds = QTime(0, 0).msecsTo(now.time()) / 1000.0 + dayOffset * 86400.0;
    return now.date().addDays(static_cast<qint64>(std::floor(seconds / 86400.0)));
}

}  // namespace

std::string safeLocalName(std::string_view name, std::string_view fallback) {
    std::string result;
    result.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const auto byte = static_cast<unsigned char>(name[i]);
        const std::size_t length = utf8SequenceLength(name, i);
        if (byte < 0x20 || byte == 0x7F || byte == '/' || byte == '\\' || length == 0) {
            result += '-';
            ++i;
        } else {
            result.append(name.substr(i, length));
            i += length;
        }
    }
    if (result.empty() || result == "." || result == "..") return std::string(fallback);
    return result;
}

std::string cgiTOhtml(std::string_view text) {
    if (text.empty()) return {};
    const std::string trimmed = trim(text);
    const std::string lower = asciiLower(trimmed);
    const std::string name = getURLFilename(lower, DefaultPageName);
    const std::string extension = getExtension(name);
    if (!isScriptExtension(extension)) return std::string(text);
    std::string result = trimmed;
    const std::size_t at = fileExtensionPosition(lower, name, extension);
    if (at != std::string::npos) result.erase(at, extension.size());
    return result + ".html";
}

std::string getRealDateiName(std::string_view pattern, std::string_view name, double dayOffset) {
    std::string result(pattern);
    // The name comes from a URL, so it may be ".." or hold control characters.
    if (!name.empty()) result = replaceAll(result, "<name>", safeLocalName(name, DefaultPageName));
    if (result.find("<date>") != std::string::npos)
        result = replaceAll(result, "<date>", textToFilename(formatShortDate(dayWithOffset(dayOffset))));
    if (result.find("<time>") != std::string::npos)
        result = replaceAll(result, "<time>", textToFilename(formatLongTime(currentDateTime().time())));
    return result;
}

std::string getLastExistingDateiName(std::string_view pattern, std::string_view name) {
    for (int daysBack = 0; daysBack <= 30; ++daysBack) {
        std::string path = getRealDateiName(pattern, name, -daysBack);
        if (sizeOfFile(path) >= 0) return path;
    }
    return {};
}

std::string uniqueImportDir(std::string candidate, std::string_view addressField) {
    if (candidate.empty()) return candidate;  // no directory to look into
    if (candidate.back() != '/') candidate += '/';
    for (std::string stored = storedImportAddress(candidate); !stored.empty() && stored != addressField;
         stored = storedImportAddress(candidate)) {
        candidate.pop_back();
        candidate = nextNumberedName(candidate) + "/";
    }
    return candidate;
}

std::string importDirectory(std::string_view downloadDir, bool saveDateDir, std::string_view titleField,
                            std::string_view addressField) {
    std::string directory(downloadDir);
    if (!directory.empty() && directory.back() != '/') directory += '/';
    if (saveDateDir) {
        const std::string today = formatShortDate(currentDateTime().date());
        directory += safeLocalName(textToFilename(today), DefaultDirectoryName) + "/";
    }
    directory += avoidingOwnNames(safeLocalName(textToFilename(titleField), DefaultDirectoryName),
                                  OwnPlace::DownloadDir) + "/";
    return uniqueImportDir(std::move(directory), addressField);
}

std::string importPageName(std::string_view importDir, std::string_view url, bool CgiToHTML) {
    const std::string name = getURLFilename(url, DefaultPageName);
    std::string path = std::string(importDir) + safeLocalName(textToFilename(name), DefaultPageName);
    if (CgiToHTML) path = cgiTOhtml(path);
    const std::string fileName = fileNamePart(path);
    return isOwnName(fileName, OwnPlace::Import) ? directoryPart(path) + avoidingOwnNames(fileName, OwnPlace::Import)
                                                 : path;
}

std::string linkLocalName(std::string_view pageFileName, std::string_view absoluteURL, LinkNameKind kind,
                          bool placeholder) {
    if (kind == LinkNameKind::Picture)
        return std::string(pageFileName) + "-img/" +
               avoidingOwnNames(cleanedFileName(absoluteURL, DefaultPictureName), OwnPlace::Import);
    return std::string(pageFileName) + "-links/" +
           avoidingOwnNames(cleanedFileName(pageLinkURL(absoluteURL, placeholder), DefaultPageName), OwnPlace::Import);
}

bool isPictureLocalName(std::string_view pageFileName, std::string_view localName) {
    return localName.size() > pageFileName.size() + 5 && localName.starts_with(pageFileName) &&
           localName.substr(pageFileName.size(), 5) == "-img/";
}

std::string numberedAgainst(std::string name, const std::vector<std::string>& savelinks) {
    // One walk numbers the name once for each later entry it meets. A numbered name can equal an
    // entry the walk has already passed; walking again then keeps two links of one page from
    // sharing a file.
    while (std::find(savelinks.begin(), savelinks.end(), name) != savelinks.end()) {
        for (const std::string& entry : savelinks)
            if (entry == name) name = nextNumberedName(name);
    }
    return name;
}

bool forcedirectoriesPLUS(const std::string& directory, Dialogs& dialogs, char languageFlag,
                          bool* importAborted) {
    bool created = false;
    try {
        created = forceDirectories(directory);
    } catch (...) {
        created = false;
    }
    if (created) return true;
    dialogs.ShowMessageDialog(pick(texts::DirectoryNotCreatedAborting, languageFlag, {directory}),
                              MessageKind::Error, languageFlag, mbOK);
    if (importAborted != nullptr) *importAborted = true;
    return false;
}

}  // namespace pagoro
