/*
 * Picks the directory that imports are saved under and ends it in "/", so that callers can append
 * names directly.
 */
#include "import/ImportContext.h"

#include "text/StringHelpers.h"

namespace pagoro {

std::string effectiveDownloadDir(const ImportContext& context) {
    if (!context.DownloadDir.empty()) {
        if (context.DownloadDir.back() == '/') return context.DownloadDir;
        return context.DownloadDir + "/";
    }
    return context.DataDir + "results/" + fileNamePart(context.ConfigFileName) + "/";
}

}  // namespace pagoro
