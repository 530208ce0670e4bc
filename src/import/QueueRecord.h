#pragma once
// One download-list line: the form in which imports, the page rewriter, cancel and retry, the
// to-do list and the permanent list hand a file to the engine. Fields are separated by ";", every
// field is followed by ";", and a text field may be enclosed in double quotes (inside them ";" is
// ordinary text and a doubled quote stands for one quote):
//
//    0  address, optionally behind a login prefix  user ":" password "|"
//    1  referer (the page the link was found on), may be empty
//    2  local path of an earlier copy to compare with, may be empty
//    3  save path: a directory ending in "/" or a full file name
//    4  "1": append a date directory          5  "1": overwrite an existing file
//    6  modified mode: "0", "1", "-1" or a date-time text
//    7  content range  start "|" length (a start beginning with "-" counts from the end)
//    8  link level, optionally "|" and a must-contain text
//    9  "1": thumbnails
//   10-12  savelinks, pagelinks, loadinglinks, each a comma text enclosed in the byte 0xB0
//
// writeQueueRecord and readQueueRecord are the only writer and reader of such lines.

#include <cstdint>
#include <string>
#include <string_view>

#include "import/LinkLists.h"

namespace pagoro {

// Where a line ends. Cancel paths and plain files found on a downloaded page end after the
// modified mode; imported plain files and a chosen frame after the thumbnail flag; followed pages
// and the direct import carry the three lists.
enum class QueueLineEnd { AfterModifiedMode, AfterThumbs, AfterLists };

// The parts of field 0.
struct LoginAddress {
    std::string userName;
    std::string password;
    std::string url;
};

struct QueueRecord {
    std::string address;       // field 0, login prefix included
    std::string referer;       // field 1
    std::string compareFile;   // field 2
    std::string savePath;      // field 3
    bool dateDirectory = false;  // field 4
    bool overwrite = false;      // field 5
    std::string modifiedMode;  // field 6
    std::string range;         // field 7, "start|length"
    std::string level;         // field 8, "level" or "level|mustContain"
    bool thumbs = false;       // field 9
    LinkLists lists;           // fields 10-12; written only with QueueLineEnd::AfterLists
    QueueLineEnd end = QueueLineEnd::AfterLists;

    // Field 0 without its login prefix, and the prefix's parts.
    std::string URL() const;
    std::string UserName() const;
    std::string Password() const;

    // Field 8: the level before "|" and the text after it; an unreadable level gives 0 and no text.
    int LinkLevel() const;
    std::string MustContain() const;
    void setLinkLevel(int linkLevel, std::string_view mustContain = {});

    // Field 7: the start keeps its sign (the transfer uses its absolute value); unreadable numbers
    // give 0.
    std::int64_t RangeFrom() const;
    std::int64_t RangeLength() const;
    bool RangeFromEnd() const;

    bool WithThumbs() const { return thumbs; }

    bool operator==(const QueueRecord&) const = default;
};

// Field 0 taken apart: the login prefix ends at the first "|" that is followed by "http://",
// "https://" or "ftp://" (any case); before its first ":" is the user, after it the password.
// Without such a "|" the whole text is the URL.
LoginAddress splitLogin(std::string_view address);

// The text for field 0: "user:password|url" when both user and password are given, else the URL.
std::string joinLogin(std::string_view userName, std::string_view password, std::string_view url);

// The line up to the record's end; fields beyond the end are not written.
std::string writeQueueRecord(const QueueRecord& record);

// Missing fields read as empty. The end is taken from the number of fields present: a line with
// fields beyond field 9 carries lists, one with fields beyond field 6 ends after field 9.
// Also reads lines of older versions: lists without doubled 0xB0 bytes and Latin-1 text.
QueueRecord readQueueRecord(std::string_view line);
// The first fields of a line (up to and with the separator after the last of them), for
// readQueueRecord when only the address or the referer is wanted: the lines of pages carry long
// link lists that need not be read each time the waiting lines are looked through.
std::string_view queueLineHead(std::string_view line, int fields);

// How a line reads, for telling a whole line from one cut short: the number of fields (at most 13),
// whether every quote it opens is closed, and whether it ends with the ";" behind its last field, as
// every written line does. Written lines have 7, 10 or 13 fields.
struct QueueLineShape {
    int fields = 0;
    bool quotesClosed = true;
    bool terminated = false;
};
QueueLineShape queueLineShape(std::string_view line);

}  // namespace pagoro
