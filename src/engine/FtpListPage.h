#pragma once
// A directory listing fetched by FTP, turned into a page with one link per listed name.

#include <string>
#include <string_view>

namespace pagoro {

// "<HTML><HEAD></HEAD><BODY>", one line <A HREF="name">name</A><BR> per listed name, then
// "</BODY></HTML>"; lines end with CR LF. The names come from the server: they are HTML-escaped,
// and a name that would read as an address of its own ("javascript:...") gets "./" in its link.
std::string listingPage(std::string_view listing);

// Rewrites the listing file source as that page into target (a file that cannot be read gives an
// empty listing; a failed write is ignored).
void ftplistToHTML(const std::string& source, const std::string& target);

}  // namespace pagoro
