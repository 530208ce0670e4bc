#pragma once
// The partial file of a transfer: "name.part" beside its target, holding the bytes of an answer
// that did not arrive whole (cancelled, interrupted, cut by the server), so that nothing cut ever
// stands under the real name, and a later transfer of the same address can ask for the rest.
// Its extended attribute (PartialAttribute) names the address and the validator of the answer the
// bytes came from (a strong ETag, else Last-Modified); a partial without a validator cannot be
// continued. A file at that name without the attribute is not Pagoro's and is never touched.
// While a transfer writes to a partial it holds an exclusive flock on it, so no other transfer
// continues, cuts or removes it meanwhile.

#include <cstdint>
#include <optional>
#include <string>

namespace pagoro {

inline constexpr const char* PartialAttribute = "user.pagoro.partial";

// "dir/pic.jpg" -> "dir/pic.jpg.part".
std::string partialPathFor(const std::string& target);

struct PartialInfo {
    std::string url;        // the address the bytes are of
    std::string validator;  // If-Range value; empty: the bytes cannot be continued
};

// The attribute's text and its reading back (nullopt: not a partial file of Pagoro's).
std::string partialInfoText(const PartialInfo& info);
std::optional<PartialInfo> parsePartialInfo(const std::string& text);
std::optional<PartialInfo> readPartialInfo(int fd);
bool writePartialInfo(int fd, const PartialInfo& info);

// Where a new transfer of url can continue: the partial's size and validator, when the file at
// path is Pagoro's partial of that address, has bytes and a validator, and no transfer holds it.
struct ResumePoint {
    std::int64_t from = 0;
    std::string validator;
};
std::optional<ResumePoint> resumePointFor(const std::string& path, const std::string& url);

// Opens the partial at path for writing, locked. With continueFrom > 0 it must be Pagoro's partial
// of info.url with exactly that many bytes, which stay; otherwise an existing partial of that
// address is emptied, or a new one made. The attribute is (re)written with info. -1 when the name
// is taken by a file that is not Pagoro's partial, by another address's partial, by a transfer
// holding it, or on any error.
int openPartial(const std::string& path, const PartialInfo& info, std::int64_t continueFrom);

// Removes Pagoro's partial of url at path unless a transfer holds it (other files stay).
void removePartial(const std::string& path, const std::string& url);

// The validator an answer offers for If-Range: a strong ETag, else Last-Modified; empty: none.
std::string rangeValidator(const std::string& etag, const std::string& lastModified);

// Whether a Content-Range value ("bytes 500-999/1000") continues a file at from to its end,
// with a body of announced bytes (-1: unknown).
bool rangeContinues(const std::string& contentRange, std::int64_t from, std::int64_t announced);

}  // namespace pagoro
