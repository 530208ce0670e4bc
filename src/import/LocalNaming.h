#pragma once
// Local names of saved files. Every file gets a path derived from its URL and from the page that
// linked to it: one directory per import, the imported page at its root, and beside every saved
// page the directories "<page file name>-links/" (pages and files it links to) and
// "<page file name>-img/" (its pictures). The same URL found on the same page always maps to the
// same relative name, because the saved pages are rewritten to point at these names.
//
// Every name made from outside input (URL, page title) goes through safeLocalName, so that it
// stays one harmless path segment inside the download directory, and is numbered where it would be
// one of Pagoro's own names in its place (OwnNames.h).

#include <string>
#include <string_view>
#include <vector>

namespace pagoro {

class Dialogs;

// One path segment safe to join to a directory: control characters (bytes below 0x20 and 0x7F),
// "/" and "\" become "-", and so does every byte that is not part of a valid UTF-8 sequence (valid
// UTF-8 stays unchanged, length included). A result that is empty, "." or ".." gives the fallback.
std::string safeLocalName(std::string_view name, std::string_view fallback);

// The text with a script extension (.exe .dll .cgi .pl .asp, any case) of its file name replaced
// by ".html"; a query stays in front of the new extension: find.cgi?q=x -> find?q=x.html,
// /dl/find.cgi -> /dl/find.html. Any other text is returned unchanged.
std::string cgiTOhtml(std::string_view text);

// The pattern with "<name>" (only when the name is not empty), "<date>" (today plus dayOffset days,
// short date form) and "<time>" (now, long time form) expanded; date and time pass through
// textToFilename. No directory is created.
std::string getRealDateiName(std::string_view pattern, std::string_view name, double dayOffset);

// The expansion of the pattern for today or one of the 30 days before (newest first) that names an
// existing file; empty when none does.
std::string getLastExistingDateiName(std::string_view pattern, std::string_view name);

// The import directory to use for the address: the candidate (held with a trailing "/") while it is
// free or already holds an import of that address ("Pagoro.ini" [config] url, else "Pagoro.url"
// [InternetShortcut] url); otherwise the candidate numbered Title-00001, Title-00002, ...
std::string uniqueImportDir(std::string candidate, std::string_view addressField);

// The directory a new import of the address goes to: the download directory, the date directory
// when saveDateDir is on, the cleaned title (or "DIR"), then made unique. Nothing is created.
std::string importDirectory(std::string_view downloadDir, bool saveDateDir, std::string_view titleField,
                            std::string_view addressField);

// The path of an imported page: the import directory and the URL's cleaned file name
// ("document.htm" for an address ending in "/"), with cgiTOhtml applied when CgiToHTML is on.
std::string importPageName(std::string_view importDir, std::string_view url, bool CgiToHTML);

// Which of a page's sub-directories a link is saved in: pictures and embedded files (img, input,
// body, link tags) or pages and other linked files (a, area, frame, iframe, layer tags).
enum class LinkNameKind { Picture, Page };

// The local name of a link relative to the page's directory: pageFileName + "-img/" or "-links/"
// + the URL's cleaned file name. A page link loses its query and a script extension (it is saved
// as a page without extension); a placeholder link gets ".html" unless it ends in .htm or .html.
std::string linkLocalName(std::string_view pageFileName, std::string_view absoluteURL, LinkNameKind kind,
                          bool placeholder);

// True when a local name from linkLocalName lies in the page's pictures directory.
bool isPictureLocalName(std::string_view pageFileName, std::string_view localName);

// The name numbered with nextNumberedName until no entry of the page's savelinks equals it
// (exact comparison).
std::string numberedAgainst(std::string name, const std::vector<std::string>& savelinks);

// Creates the directory with all missing parents. When it does not exist afterwards, the error is
// shown through the dialogs, *importAborted (when given) is set, and the result is false.
bool forcedirectoriesPLUS(const std::string& directory, Dialogs& dialogs, char languageFlag,
                          bool* importAborted);

}  // namespace pagoro
