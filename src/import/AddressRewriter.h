#pragma once
// Rewriting the addresses of a saved page attribute by attribute, as a browser reads them: the
// links of a, area, frame, img, script, link, source, video ... tags, every candidate of a srcset,
// and the url() and @import addresses of style blocks and style attributes. Used by a complete
// offline copy, where the framed-text search of the page rewriter would miss srcset candidates
// and stylesheet addresses. Script contents and comments stay byte for byte; base tags are dropped
// so the rewritten relative links resolve against the saved file.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pagoro {

// For an address as written (blanks trimmed, without its "#" fragment), the text that replaces
// it, or none to leave it. A fragment the page wrote stays behind the replacement. An address
// whose fragment is a route ("/" or "!") is asked with its fragment first, and its replacement
// takes the fragment's place.
using AddressLookup = std::function<std::optional<std::string>(const std::string& address)>;

std::string rewritePageAddresses(std::string_view page, const AddressLookup& lookup);

// The same, handing the rewritten page to write piece by piece, so a large page is never held
// twice; trim (when given) is called now and then for a page that can give its memory back.
// True when anything differs from the page.
bool rewritePageAddresses(std::string_view page, const AddressLookup& lookup,
                          const std::function<void(std::string_view)>& write, const std::function<void()>& trim);

// The addresses of a stylesheet's url() and @import rules, the same way.
std::string rewriteStylesheetAddresses(std::string_view css, const AddressLookup& lookup);

}  // namespace pagoro
