#pragma once
// Rewriting a saved page so that its links point at the local copies: each link of the lists, as it
// was written in the page, is replaced inside the page's tags by its local name, or by its absolute
// address when it is not downloaded. Text outside tags and the page's line breaks stay as they are.

#include <functional>
#include <string>
#include <string_view>

#include "import/LinkLists.h"

namespace pagoro {

// One tag piece with the links of the lists replaced. For each entry whose pagelinks value L is
// not "Z", not empty and shorter than the piece, L is looked for framed by one of twelve
// prefix/suffix pairs, tried in a fixed order on the rest of the piece (the first pair found
// anywhere wins): "L", blank L blank, =L blank, "L#, blank L#, =L#, =L>, blank L>, 'L TAB, 'L',
// blank L TAB, =L TAB. The prefix is kept, L becomes the savelinks value (the loadinglinks value
// when savelinks holds "Z"), and the search goes on behind L, so the suffix can frame the next
// match. Each entry works on the result of the previous one. Only the entries whose link text
// stands framed in the piece (found through a LinkTextIndex) are tried; the others would not change it.
std::string localizeTagPiece(std::string_view piece, const LinkLists& lists);

// The page with every tag passed through localizeTagPiece and base tags (a tag holding "<base "
// in any case) dropped; everything else byte for byte. Afterwards the entries whose savelinks
// value is "Z" (made absolute only, not downloaded) are removed from all three lists.
// serveEvents, when given, is called whenever more than 600 ms have passed since its last call,
// so that a long rewrite leaves the window responsive. The lists are indexed once for the whole
// page, so the cost grows with the page and its links, not with links times tags.
std::string newlocalizeLinks(std::string_view source, LinkLists& lists,
                             const std::function<void()>& serveEvents = {});
// The same, handing the page to write piece by piece, so a large page is never held twice; trim
// (when given) is called now and then for a page that can give its memory back.
void newlocalizeLinks(std::string_view source, LinkLists& lists, const std::function<void()>& serveEvents,
                      const std::function<void(std::string_view)>& write, const std::function<void()>& trim);

}  // namespace pagoro
