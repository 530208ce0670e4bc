#pragma once
// The download-list line by which an import has the engine fetch its page from the net instead of
// taking it from the browser or a file:
//     "<login prefix><url>";;;"<page path>";0;<overwrite>;<check>;;<level>;<thumbs>;<lists>
// A direct import checks nothing (0) and carries no lists (";;;"); a dropped link or a re-check of
// an existing download checks for modified files when CheckModified is on and carries the link
// lists of the page, so its existing local names are reused.

#include <string>
#include <string_view>

#include "config/ConfigSettings.h"
#include "import/LinkLists.h"

namespace pagoro {

// address: the URL, with the login prefix in front when "use password" is on.
std::string directImportLine(std::string_view address, const std::string& pagePath, const ConfigSettings& settings);

std::string recheckImportLine(std::string_view address, const std::string& pagePath, const ConfigSettings& settings,
                              const LinkLists& lists);

}  // namespace pagoro
