#pragma once
// The CDXJ index of WARC files: one line per captured answer, "<SURT key> <14-digit timestamp>
// {json}", sorted by key and time, as replay tools look captures up.

#include <cstdint>
#include <string>
#include <vector>

namespace pagoro {

// The sort-friendly form of an address: host labels reversed and comma-separated, "www." dropped,
// the port kept unless it is the scheme's default, then ")" and the path with its query (the
// query's arguments sorted), all lower case: "http://www.Example.com:8080/a?b=1&a=2" gives
// "com,example:8080)/a?a=2&b=1".
std::string surtKey(const std::string& url);

struct CdxjEntry {
    std::string url;
    std::string warcDate;  // the record's WARC-Date
    std::string mime;      // "warc/revisit" for revisits
    int status = 0;        // 0: none (resource records)
    std::string digest;    // payload digest, "sha1:..."
    std::string recordId;  // the record's WARC-Record-ID, so a later run can refer to it
    std::string fileName;
    std::int64_t offset = 0;
    std::int64_t length = 0;

    std::string line() const;
};

// "20270103123456" from a WARC-Date.
std::string cdxTimestamp(const std::string& warcDate);
// The lines sorted, each with its line end.
std::string cdxjText(const std::vector<CdxjEntry>& entries);
// A JSON string literal.
std::string jsonString(const std::string& text);
// The value of a string field of a one-line JSON object as written by line() (empty when absent).
std::string cdxjField(const std::string& line, const std::string& name);

}  // namespace pagoro
