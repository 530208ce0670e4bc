#pragma once
// The download-list lines that keep a cancelled transfer for a later run. They end after the
// modified mode: no compare file, no date directory (the save path already holds it).

#include <string>

#include "import/TDownload.h"

namespace pagoro {

// The record's address, behind its login prefix only when both user name and password are set.
std::string httpTodoRecord(const TDownload& record);

// address: the FTP address as fetched (server, directory and file name).
std::string ftpTodoRecord(const std::string& address, const TDownload& record);

}  // namespace pagoro
