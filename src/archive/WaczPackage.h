#pragma once
// A WACZ package: a zip of stored (not compressed again) members in the layout replay tools open:
// archive/<the WARC files>, indexes/index.cdxj, pages/pages.jsonl and datapackage.json, which
// lists every other member with its size and SHA-256. Written beside the WARC files under a
// temporary name and renamed when complete. Zip64 is not written: a package that would pass 4 GB
// is refused.

#include <string>
#include <vector>

namespace pagoro {

struct WaczContents {
    std::string title;
    std::string software;
    std::vector<std::string> warcFiles;  // paths
    std::string indexFile;               // the CDXJ index, sorted (path)
    std::string pages;                   // JSON lines
};

bool writeWacz(const std::string& path, const WaczContents& contents, std::string* error);

}  // namespace pagoro
