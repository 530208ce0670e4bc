#pragma once
// Readers for the record lines of Pagoro's list files: fields separated by a delimiter (";" by
// default) and optionally enclosed in a quote character (the double quote by default), as in
// "a";;"c d;e". Inside quotes the delimiter is part of the field.

#include <string>
#include <string_view>

namespace pagoro {

// The field with the 0-based index, without its quote characters.
// An empty delimiter means ";". An empty quote means the double quote; a quote of more than one
// character means that no character quotes. Two quote characters in a row are dropped as a pair
// and do not open or close a quoted part. An index larger than the line's length gives the whole
// line; an index the line does not reach gives an empty text.
std::string getField(std::string_view line, std::string_view delimiter, std::string_view quote, int index);

// The line from the field with the 0-based index on, quotes and delimiters included; empty for an
// empty line, an index larger than the line's length or one the line does not reach.
std::string getFieldsFrom(std::string_view line, std::string_view delimiter, std::string_view quote,
                          int index);

}  // namespace pagoro
