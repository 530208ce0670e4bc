#pragma once
// The placeholder page: a small HTML file written in place of a linked document that is not
// downloaded. It links to the real address, carries it in a <meta name="PagoroURL"> tag (so that
// dropping the page onto the import button later fetches the real page into its place), and has a
// "Pagoro.lst" beside it that records the links of the page it was found on.

#include <string>
#include <string_view>

#include "import/LinkLists.h"

namespace pagoro {

// Writes the placeholder page to path (its directory created when missing; CR LF line ends) for the
// marked URL (a leading "o" or "k" mark is dropped). The URL goes into the page HTML-escaped; in
// the meta tag the characters that tag cannot hold (double quote, "<", ">", control characters, and
// blanks or single quotes that the tag reader would lose) are percent-escaped instead, so that
// readPagoroInfo gives the URL back. languageFlag 'g' writes the German texts, anything else English.
// When lists holds savelinks entries, "Pagoro.lst" is written into the same directory with one line
// per entry: the savelinks entry, "|", and the loadinglinks entry without its mark.
// Files are replaced atomically. False when the directory or a file cannot be written; *error
// (when given) then says why.
bool savelocalHTML(const std::string& path, std::string_view markedURL, const LinkLists* lists, char languageFlag,
                   std::string* error);

}  // namespace pagoro
