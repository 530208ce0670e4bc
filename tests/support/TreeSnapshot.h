#pragma once
// What a directory tree holds, taken without following links: each entry's kind, and a file's
// content or a link's target. Two snapshots compare equal when nothing below changed.

#include <map>
#include <string>

namespace pagoro::test {

// Relative path -> "dir", "file:<content>" or "link:<target>".
using TreeSnapshot = std::map<std::string, std::string>;

TreeSnapshot snapshotOf(const std::string& directory);

}  // namespace pagoro::test
