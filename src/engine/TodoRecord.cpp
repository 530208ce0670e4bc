/*
 * Copies a download's referer, save path, overwrite flag and modified mode into a QueueRecord and
 * has writeQueueRecord turn it into a line; the two public functions differ only in the address
 * they put in.
 */
#include "engine/TodoRecord.h"

#include "import/QueueRecord.h"

namespace pagoro {

namespace {

std::string todoLine(std::string address, const TDownload& record) {
    QueueRecord line;
    line.address = std::move(address);
    line.referer = record.Referer;
    line.savePath = record.SavePath;
    line.dateDirectory = false;
    line.overwrite = record.OverwriteExisting;
    line.modifiedMode = record.ModifiedMode;
    line.end = QueueLineEnd::AfterModifiedMode;
    return writeQueueRecord(line);
}

}  // namespace

std::string httpTodoRecord(const TDownload& record) {
    return todoLine(joinLogin(record.UserName, record.Password, record.URL), record);
}

// The record's own URL, user name and password are not consulted.
std::string ftpTodoRecord(const std::string& address, const TDownload& record) {
    return todoLine(address, record);
}

}  // namespace pagoro
