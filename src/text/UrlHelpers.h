#pragma once
// Splitting, joining and decoding of URLs and file references. All functions are literal text
// rules: they decode exactly the escapes named and nothing more, because the local file names
// and link lists are built from their results.

#include <functional>
#include <string>
#include <string_view>

namespace pagoro {

struct URLParts {
    std::string protocol, user, password, host, port, path;
};

// The six parts of a URL. The path runs from the first "/" after the authority to the end, query
// and fragment included. A URL starting with "/" counts as http; one starting with "//" keeps its
// server name in the path. "http:" or "https:" without "//" followed by a non-"/" gives a path only.
URLParts splitURL(std::string_view url);

// The file-name part of a URL: the text after the last "/" of the path (a "/" inside a query counts
// too), cut before "?", "#" and ";". A path ending in "/" or an empty result gives the default
// name, cut before "#" and ";" too, which is "document.htm" when that leaves it empty.
std::string getURLFilename(std::string_view url, std::string_view defaultName);

// The URL up to and including its last "/" after the server name; a server address alone gets a
// "/" appended.
std::string getURLDir(std::string_view url);

// Protocol and server of an http, https or ftp URL, without a trailing "/"; "file://" and its host
// (usually none) for a "file:" URL, so a link beginning with "/" names a file from the root; any
// other text is returned unchanged.
std::string getURLServer(std::string_view url);

// The link made absolute against the address of the page it was found on. Links starting with
// http://, https:// or ftp:// keep their server; a link starting with "//" takes the scheme of the
// page address ("http" when it has none); a leading "/" joins the server; each leading "../" climbs
// one directory, never above the server root. mailto:, javascript: and "#" links are joined like any
// relative link, so callers filter them first. Page address and result go through
// normalizeURLPath, so "." and ".." segments never reach a local name. An empty page address gives
// the link back (normalised when it is absolute).
std::string getFullURL(std::string_view link, std::string_view pageAddress);

// A "scheme://authority" address with the "." and ".." segments of its path resolved as a browser
// does (RFC 3986 remove_dot_segments): "http://h/a/./b/../c" -> "http://h/a/c"; ".." above the root
// stays at the root. Query and fragment are not touched; any other text is returned unchanged.
std::string normalizeURLPath(std::string_view url);

// The text (cut to 1000 bytes) with a fixed set of upper-case escapes decoded: %20 %21 %23 %26 %27
// %28 %29 %2C %3D %5F %7C %7E, and %5B %5D as parentheses; then "&amp;" becomes "&". A lower-case
// escape such as %2c stays undecoded.
std::string decodeURLName(std::string_view text);

// Every "&amp;" replaced by "&" (repeatedly, so "&amp;amp;" ends as "&").
std::string decodeAmp(std::string_view text);

// Every "%" followed by two hexadecimal digits replaced by that byte, left to right; any other
// "%" stays.
std::string decodePercent(std::string_view text);

// The address as a request line carries it, escaped the way a browser sends it: in the path, query
// and fragment every byte that a URL does not allow (controls, blank, '"', '<', '>', '\', '^', '`',
// '{', '|', '}', DEL, bytes from 0x80, a '%' that starts no escape) becomes %XX with capital hex
// digits; escapes already there and reserved characters stay as they are. Scheme, login and server
// are not touched.
std::string escapeRequestURL(std::string_view url);

// The address without user information, for the Referer a request carries: a login prefix
// ("user:pw|http://h/") and the "user:pw@" of the server part ("http://user:pw@h/a" ->
// "http://h/a") are left out. Who fetched a page is never told to the server of its links.
std::string withoutUserInfo(std::string_view url);

// The text with the password of every address in it removed, the user name kept:
// "http://anna:pw@h/" -> "http://anna@h/", "anna:pw|http://h/" -> "anna|http://h/". For
// everything printed, logged, turned into a name or written into a page. A text that starts with
// a login prefix loses all from the first ":" to the "|" (as splitLogin reads it); inside a longer
// text the prefix is the nearest word before the "|" that holds a ":", the password running from
// that word's first ":" to the "|". A server part ends at "/", "?", "#", a blank or a quote.
std::string displayURL(std::string_view text);

// The text as it may go to a terminal: passwords removed as by displayURL, and every control
// byte (below 0x20 and 0x7F, the C1 controls U+0080-U+009F and bytes 0x80-0x9F outside a UTF-8
// sequence) written as %XX, so an address or message from a page or a server can neither move
// the cursor nor start an escape sequence.
std::string consoleText(std::string_view text);

// Every "#" replaced by "%23".
std::string escapeHash(std::string_view text);

// The absolute local path of a file reference as a browser or a drop delivers it
// ("file:///home/a%20b.htm" -> "/home/a b.htm"). The letter case is kept.
std::string fileURLToPath(std::string_view reference);

// The local path a "file:" URL names, every escape decoded once ("file:///a%2520b" -> "/a%20b": a
// second decoding would change names that hold "%"); "//localhost/" counts as the root.
std::string localFilePath(std::string_view fileURL);

// The canonical "file:///" URL of a file reference or local path.
std::string getlocalname(std::string_view reference);

// The "file:///" URL of a local path.
std::string getURLfromFILE(std::string_view path);

// Every "/" replaced by "\" / every "\" by "/".
std::string slashToBackslash(std::string_view text);
std::string backslashToSlash(std::string_view text);

// One step of shortening a URL for display: the path segment after the middle "/" (half the count
// of "/", rounded down) shrinks to "..". A URL with fewer than three "/" is returned unchanged.
std::string shortenURLMiddle(std::string_view url);

// The URL shortened with shortenURLMiddle until measureWidth says it fits into maxWidth or it no
// longer changes.
std::string fitURLToWidth(std::string_view url, const std::function<int(const std::string&)>& measureWidth,
                          int maxWidth);

}  // namespace pagoro
