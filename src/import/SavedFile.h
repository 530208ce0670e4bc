#pragma once
// Writing a saved copy: a page downloaded or imported, a placeholder page, the link list beside it.
// The whole content goes to a temporary file in the same directory, which is then renamed over the
// old copy, so neither a reader nor a program that ends on the way ever finds half a file. Unlike
// the list and settings files, a copy is not flushed to the disk before the rename: waiting for the
// disk once per file made mirroring a site of a thousand files take many seconds longer, and a copy
// lost with a power cut is fetched again.

#include <string>
#include <string_view>

namespace pagoro {

// Makes the file hold exactly the content; a symbolic link at the path is replaced, not followed.
// On failure the old file stays as it was, no temporary file remains, false is returned and
// *error (when given) holds a reason naming the file.
bool writeSavedFile(const std::string& path, std::string_view content, std::string* error = nullptr);

}  // namespace pagoro
