#pragma once
// One fuzz input through the page reading, link scanning and page rewriting: the first bytes
// choose the scan options, the page URL and an attribute name; the rest is the page, optionally
// followed by a NUL byte and the lists of an ancestor page, one "page|loading|save" entry a line.
// The scanner and rewriter are also held to their straightforward forms.

#include <string>
#include <string_view>

namespace pagoro::fuzz {

// Empty when everything ran and both forms agreed; otherwise what differed. Crashes, hangs and
// undefined behaviour are left to the sanitizers.
std::string scanAndRewrite(std::string_view input);

}  // namespace pagoro::fuzz
