#pragma once
// The script-routed views of a drawn page ("#/docs/api", "#!/pet/add"), each saved as a page of its
// own: in the page's "-links/" directory, named from its route as a link is named from its address
// ("/docs/api" gives "docs-api.html"), scanned and written like any fetched page one level below the
// page, with the view's address (page address and route) as its own in the import's copies. The
// links of the page and of the views to a route (written as the bare fragment "#/docs/api") are then
// pointed at the view's file. A route whose view was not drawn stays a fragment of the page.

#include <string>
#include <string_view>
#include <vector>

#include "import/LinkLists.h"
#include "import/PageSaving.h"
#include "import/TDownload.h"

namespace pagoro {

struct ViewPage {
    std::string route;      // "/docs/api", "!/pet/add"
    std::string_view html;  // the drawn document
    int depth = 1;          // links followed from the page to reach it
};

// The view's file name from its route: its parts joined by "-", made a safe local name, ".html".
std::string viewLocalName(std::string_view route);

// The links of a page's a and area tags, as written, to a route of another page
// ("docs.html#/api", "other.html#!/pet/add"): views of that page, each once.
std::vector<std::string> routeLinkTexts(std::string_view page);

// page: the page's record, saved at pagePath. False when a file could not be written.
bool saveViewPages(PageSavingContext& context, const TDownload& page, const std::string& pagePath,
                   const std::vector<ViewPage>& views, const LinkLists& lists);

}  // namespace pagoro
