#pragma once
// The page rewriter written the straightforward way: every entry of the lists is searched in every
// tag piece. Slow on big pages, but plainly right; the tests hold the library's rewriter to it.

#include <functional>
#include <string>
#include <string_view>

#include "import/LinkLists.h"

namespace pagoro::reference {

std::string localizeTagPiece(std::string_view piece, const LinkLists& lists);

std::string newlocalizeLinks(std::string_view source, LinkLists& lists,
                             const std::function<void()>& serveEvents = {});

}  // namespace pagoro::reference
