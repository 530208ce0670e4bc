/*
 * Cuts a page into text and tag pieces and reads names, attributes and srcset addresses out of
 * them. forEachHtmlPiece drives the cutting: it finds each tag's end with htmlTagEnd and passes
 * the pieces on in page order, so that joined together they give the page again. Pieces are views
 * into the page, which must outlive them. Attributes and addresses are offsets into the text they
 * were parsed from, so tagAttributeValue needs the very tag that parseTagAttributes was given.
 */
#include "text/TagAttributes.h"

#include "text/StringHelpers.h"

namespace pagoro {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

}  // namespace

// Returns the position just past the tag's ">". A quote opens a value only when the last non-blank
// before it is "=", and a ">" inside such a value is passed over: <a title="x>y"> ends at 15, not
// at 12.
std::size_t htmlTagEnd(std::string_view page, std::size_t open) {
    const std::size_t firstClose = page.find('>', open);
    // The fallback when a quote never closes or no ">" is left outside the values: the first ">"
    // of any kind, or the page's end.
    const std::size_t naive = firstClose == std::string_view::npos ? page.size() : firstClose + 1;
    char before = 0;  // the last character that was not a blank
    for (std::size_t i = open + 1; i < page.size(); ++i) {
        const char c = page[i];
        if ((c == '"' || c == '\'') && before == '=') {
            const std::size_t close = page.find(c, i + 1);
            if (close == std::string_view::npos) return naive;
            i = close;
            // Replaces the "=", or a quote right behind the closing one would open another value.
            before = c;
            continue;
        }
        if (c == '>') return i + 1;
        if (!isBlank(c)) before = c;
    }
    return naive;
}

namespace {

std::size_t findNoCase(std::string_view text, std::string_view part, std::size_t from) {
    for (std::size_t i = from; i + part.size() <= text.size(); ++i)
        if (startsWithNoCase(text.substr(i), part)) return i;
    return std::string_view::npos;
}

// Other characters after "<" leave it as plain text, as in "a < b".
bool startsTag(std::string_view page, std::size_t at) {
    if (at + 1 >= page.size()) return false;
    const char next = page[at + 1];
    return (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || next == '/' || next == '!' || next == '?';
}

}  // namespace

std::vector<std::string_view> splitHtmlPieces(std::string_view page) {
    std::vector<std::string_view> pieces;
    forEachHtmlPiece(page, [&](std::string_view piece) { pieces.push_back(piece); });
    return pieces;
}

void forEachHtmlPiece(std::string_view page, const std::function<void(std::string_view)>& visit) {
    std::size_t i = 0;
    // Start of the text not yet visited. A stray "<" moves i but not this, so the text around it
    // stays one piece.
    std::size_t textFrom = 0;
    const auto flushText = [&](std::size_t end) {
        if (end > textFrom) visit(page.substr(textFrom, end - textFrom));
    };
    while (i < page.size()) {
        const std::size_t open = page.find('<', i);
        if (open == std::string_view::npos) break;
        if (!startsTag(page, open)) {
            i = open + 1;
            continue;
        }
        flushText(open);
        std::size_t end;
        // A comment may hold ">" and whole tags, so only "-->" ends it; an unclosed one takes the
        // rest of the page.
        if (page.substr(open, 4) == "<!--") {
            const std::size_t close = page.find("-->", open + 4);
            end = close == std::string_view::npos ? page.size() : close + 3;
        } else {
            end = htmlTagEnd(page, open);
        }
        const std::string_view tag = page.substr(open, end - open);
        visit(tag);
        i = end;
        textFrom = end;
        const std::string name = tagNameOf(tag);
        // A "<" in script or style content starts no tag, so everything up to the end tag is one
        // text piece. The end tag is left for the next round, where its name "/script" or "/style"
        // doesn't lead in here again.
        if (name == "script" || name == "style") {
            const std::size_t stop = findNoCase(page, name == "script" ? "</script" : "</style", i);
            const std::size_t contentEnd = stop == std::string_view::npos ? page.size() : stop;
            flushText(contentEnd);
            i = contentEnd;
            textFrom = contentEnd;
        }
    }
    flushText(page.size());
}

// The slash of an end tag stays in the name while a later one ends it: </A> gives "/a", <br/>
// gives "br". Comments, declarations and non-tags give an empty name.
std::string tagNameOf(std::string_view tag) {
    if (tag.size() < 2 || tag.front() != '<' || tag[1] == '!' || tag[1] == '?') return {};
    std::size_t end = 1;
    if (tag[end] == '/') ++end;
    while (end < tag.size() && !isBlank(tag[end]) && tag[end] != '>' && !(tag[end] == '/' && end > 1)) ++end;
    return asciiLower(tag.substr(1, end - 1));
}

std::vector<TagAttribute> parseTagAttributes(std::string_view tag) {
    std::vector<TagAttribute> attributes;
    if (tag.empty() || tag.front() != '<') return attributes;
    std::size_t i = 1;
    if (i < tag.size() && tag[i] == '/') ++i;
    while (i < tag.size() && !isBlank(tag[i]) && tag[i] != '>' && tag[i] != '/') ++i;  // the tag name
    while (i < tag.size()) {
        while (i < tag.size() && (isBlank(tag[i]) || tag[i] == '/')) ++i;
        if (i >= tag.size() || tag[i] == '>') break;
        const std::size_t nameFrom = i;
        ++i;  // a name may begin with "=" or a quote; it is taken as written
        while (i < tag.size() && !isBlank(tag[i]) && tag[i] != '=' && tag[i] != '>' && tag[i] != '/') ++i;
        TagAttribute attribute;
        attribute.name = asciiLower(tag.substr(nameFrom, i - nameFrom));
        // Looks past blanks for "=" without moving i, so a name without a value leaves the next
        // attribute to the next round.
        std::size_t look = i;
        while (look < tag.size() && isBlank(tag[look])) ++look;
        if (look < tag.size() && tag[look] == '=') {
            i = look + 1;
            while (i < tag.size() && isBlank(tag[i])) ++i;
            attribute.hasValue = true;
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                const char quote = tag[i];
                const std::size_t close = tag.find(quote, i + 1);
                attribute.valueFrom = i + 1;
                // In <a href="x> the value starts at 9 and stops at 10, before the ">", leaving x.
                const std::size_t end = close == std::string_view::npos ? tag.size() : close;
                // An unclosed quote stops at the tag's end.
                const std::size_t stop = close == std::string_view::npos && tag.back() == '>' ? tag.size() - 1 : end;
                attribute.valueLength = stop - attribute.valueFrom;
                i = close == std::string_view::npos ? tag.size() : close + 1;
            } else {
                // A "/" belongs to an unquoted value, which keeps addresses such as a/b.htm whole.
                attribute.valueFrom = i;
                while (i < tag.size() && !isBlank(tag[i]) && tag[i] != '>') ++i;
                attribute.valueLength = i - attribute.valueFrom;
            }
        }
        attributes.push_back(std::move(attribute));
    }
    return attributes;
}

// Gives the position and length of each address: "a.jpg 1x, b.jpg 2x" yields {0, 5} and {10, 5}.
// An address runs to the next blank, so commas inside it are kept.
std::vector<TextSpan> srcsetAddresses(std::string_view value) {
    std::vector<TextSpan> spans;
    std::size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && (isBlank(value[i]) || value[i] == ',')) ++i;
        if (i >= value.size()) break;
        const std::size_t from = i;
        while (i < value.size() && !isBlank(value[i])) ++i;
        std::size_t end = i;
        // Noted before the commas are trimmed: an address ending in one has no descriptors, and
        // what follows is already the next address.
        const bool commaEnded = value[end - 1] == ',';
        while (end > from && value[end - 1] == ',') --end;
        if (end > from) spans.push_back({from, end - from});
        if (commaEnded) continue;
        // The descriptors run to the next comma outside parentheses.
        int depth = 0;
        // Stops on the comma itself, which the next round skips. An unclosed "(" runs to the end
        // of the value.
        while (i < value.size() && !(value[i] == ',' && depth == 0)) {
            if (value[i] == '(') ++depth;
            if (value[i] == ')' && depth > 0) --depth;
            ++i;
        }
    }
    return spans;
}

// The first of several equal names wins. The comparison is exact and parsed names are lower case,
// so the name must be given in lower case.
std::optional<std::string> tagAttributeValue(std::string_view tag, const std::vector<TagAttribute>& attributes,
                                             std::string_view name) {
    for (const TagAttribute& attribute : attributes)
        if (attribute.name == name) return std::string(tag.substr(attribute.valueFrom, attribute.valueLength));
    return std::nullopt;
}

}  // namespace pagoro
