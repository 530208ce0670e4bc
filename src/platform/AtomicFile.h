#pragma once
// Replacing list and settings files so that a crash, a full disk or a failed write never leaves a
// half-written file: the new content goes to a temporary file in the same directory, is flushed to
// disk, and only then renamed over the old file. Readers see either the old or the new file, whole.
// These functions do not lock: one writer per file at a time.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"  // readWholeFile

namespace pagoro {

// Makes the file hold exactly the content. A file replaced keeps its permission bits; a new one
// gets the usual ones for new files (0666 less the umask). When the path is a symbolic link, the
// file it leads to is replaced and the link stays; a link on the way that leads out of the download
// directory refuses the write (see ContainedPath). On failure the old file is left as it was, no
// temporary file remains, false is returned and *error (when given) holds a reason naming the file.
bool replaceFileAtomically(const std::string& path, std::string_view content, std::string* error);
// The same for a content made piece by piece, so a large one is never held whole: produce hands
// each piece to write, which is false once writing failed (produce then stops and the file stays).
bool replaceFileAtomically(const std::string& path,
                           const std::function<void(const std::function<bool(std::string_view)>& write)>& produce,
                           std::string* error);

// Adds the lines at the end of the file (created when missing) by replacing it as above, so the
// file holds either the old lines or the old and the new ones. When the old content does not end
// with a line break, CR LF is put in between so the first new line starts a line of its own.
// A file that exists but cannot be read is not touched (false).
bool appendFileAtomically(const std::string& path, std::string_view lines, std::string* error);

}  // namespace pagoro
