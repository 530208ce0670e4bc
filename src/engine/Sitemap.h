#pragma once
// Sitemaps: the files in which a site lists its pages (an XML <urlset> of <url><loc> entries) or
// further sitemaps (a <sitemapindex> of <sitemap><loc> entries), plain or packed with gzip. A
// whole-site import reads those its server names in robots.txt "Sitemap:" lines, else
// /sitemap.xml, to find the pages that no page links.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pagoro {

struct SitemapDocument {
    bool index = false;                  // a sitemap index: the locations are sitemaps
    std::vector<std::string> locations;  // the <loc> texts, trimmed, entities decoded
};

// Reads the <loc> entries of a sitemap or a sitemap index; an entry cut off at the end of the
// text (a body cut at its limit) is left out.
SitemapDocument readSitemap(std::string_view xml);

// The addresses of the "Sitemap:" lines of a robots.txt (the name in any case); a last line
// without its line end counts only when complete is true.
std::vector<std::string> robotsSitemaps(std::string_view robotsText, bool complete);

// A sitemap as it came: a gzip-packed one (.xml.gz, sent without Content-Encoding, so the body
// still holds the gzip stream) unpacked up to limit bytes, any other body as it is. An unpacked
// stream that breaks off keeps what came before.
std::string unpackedSitemap(const std::string& body, std::size_t limit);

}  // namespace pagoro
