#pragma once
// The record of one running transfer, owned by its connection slot. The page saving reads it
// when a page arrives, so it lives here, below the download engine that fills it.

#include <cstdint>
#include <string>

namespace pagoro {

enum DownloadStatus : std::uint8_t {
    dsNormal = 0,
    dsReplaced = 1,   // a manual retry took over
    dsCancelled = 2,
    dsSkipped = 3,    // not saved: unchanged or too small
};

struct TDownload {
    std::string URL;            // address fetched; after completion the final address
    std::string Referer;        // page that links URL; may be empty
    int LinkLevel = 0;          // remaining link depth for the link scanner
    bool WithThumbs = false;    // pictures flag for the link scanner
    std::string ModifiedMode;   // "0", "1", "-1" or a local date-time sent as If-Modified-Since
    bool NoRetry = false;       // given up in favour of a redirect target
    bool OverwriteExisting = false;
    std::string SavePath;       // directory ending in "/" or a full file name
    DownloadStatus Status = dsNormal;
    std::string UserName;
    std::string Password;
    std::int64_t RangeFrom = 0;
    std::int64_t RangeLength = 0;  // 0: the whole file
    bool RangeFromEnd = false;
    std::string CacheFile;      // cache copy that answers an unchanged file
    std::string CompareFile;    // earlier copy: identical bytes are not saved again
    std::string IfNoneMatch;    // validators of an earlier copy, sent as they came ("" for none)
    std::string IfModifiedSince;
    std::string MustContain;    // text every followed page link must contain
    int Retries = 0;
};

}  // namespace pagoro
