#pragma once
// Names of the pages of a whole-site import that lie deep in the site. Every followed page has its
// links in its own "-links/" directory, so the local tree grows one directory per link followed; a
// site many levels deep would outgrow the file system's path limit. A page whose directory lies
// DeepestPageDirectory directories below its import directory therefore names its page links in
// the import's own "-links/" directory (that of the imported page), where the tree starts again,
// and so do the pages found only in the site's sitemaps. There a page's name is its usual name
// with a mark of its address in front ("3f09a1c2b4de-index.html"), so that the many pages of one
// name in the site's directories stay apart and the same address always gets the same name.

#include <string>
#include <string_view>

namespace pagoro {

inline constexpr int DeepestPageDirectory = 4;

// The imported page's "-links/" directory of the import directory (held with a trailing "/").
std::string sitePagesDirectory(const std::string& importDir, std::string_view startAddress, bool cgiToHtml);

// Whether a page saved in pageDir lies so deep below the import directory that its page links are
// named in sitePagesDirectory.
bool nestsTooDeep(const std::string& importDir, const std::string& pageDir);

// The name of the address's page in sitePagesDirectory: twelve hex digits of a hash of the address,
// "-", and the page's own file name.
std::string markedPageName(std::string_view address, std::string_view fileName);

}  // namespace pagoro
