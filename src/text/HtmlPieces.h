#pragma once
// HTML handled as an ordered list of pieces: each piece is a run of text or one tag with its angle
// brackets, such as <a href="x.htm">. These functions cut pages into pieces and read single pieces.

#include <string>
#include <string_view>
#include <vector>

namespace pagoro {

// The page cut into text and tag pieces exactly as they stand, blanks included. A line break counts
// as one blank (a break after a blank adds none); text after the last ">" is dropped.
std::vector<std::string> loadTagList(std::string_view page);

// Appends the page's text and tag pieces to the list (which is not cleared first), each trimmed and
// with line breaks turned into blanks; empty pieces and text after the last bracket are left out.
void splitTextAndTags(std::string_view page, std::vector<std::string>& list);

// The name of a tag piece as written ("A", "/head"), or empty when the piece does not start with "<".
std::string getTagName(std::string_view piece);

// The value of the named attribute (compared ignoring case) in a tag piece, without its quotes.
// Empty when the tag has no such attribute; an attribute written without "=" gives its own name.
// Blanks around "=" and missing blanks between quoted values are tolerated.
std::string getTagAttribute(std::string_view piece, std::string_view name);

// The text up to the first blank; without one, up to the first ">"; without either, all of it.
std::string firstWordOfTag(std::string_view text);

// The href of the first base tag before the end of the head, or empty.
std::string getBaseHref(const std::vector<std::string>& pieces);

// True when "html" (any case) occurs on one line within the first 1000 bytes.
bool looksLikeHTML(std::string_view data);

// True when "frameset " (any case, with the blank) occurs outside a script within the first 2000
// bytes.
bool isFramesetPage(std::string_view data);

// True when the stored page holds the same bytes as the fresh one up to the fresh one's last byte
// (which is not compared). With skipTags, two tags meeting at the same place are not compared inside.
bool sameStreamContent(std::string_view fresh, std::string_view stored, bool skipTags);
// sameStreamContent(fresh + '\0', stored + '\0', skipTags), without the copies.
bool sameStreamContentEnded(std::string_view fresh, std::string_view stored, bool skipTags);

}  // namespace pagoro
