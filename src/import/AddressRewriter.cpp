#include "import/AddressRewriter.h"

#include <vector>

#include "import/CssLinks.h"
#include "text/StringHelpers.h"
#include "text/TagAttributes.h"

namespace pagoro {
namespace {

bool isAddressAttribute(std::string_view name) {
    return name == "href" || name == "src" || name == "lowsrc" || name == "background" || name == "action" ||
           name == "poster" || name == "data";
}

// The replacement of one address with its fragment kept, or none.
std::optional<std::string> replaced(std::string_view written, const AddressLookup& lookup) {
    const std::string address = trim(written);
    if (address.empty() || address.front() == '#') return std::nullopt;
    const std::size_t hash = address.find('#');
    const auto found = lookup(address.substr(0, hash));
    if (!found) return std::nullopt;
    return hash == std::string::npos ? *found : *found + address.substr(hash);
}

// A value written back inside its quotes: the quote itself becomes an entity, which the browser
// reads back as the same character.
std::string quotedValue(std::string_view value, char quote) {
    std::string result;
    for (const char c : value) {
        if (c == quote) {
            result += quote == '"' ? "&quot;" : "&#39;";
        } else {
            result += c;
        }
    }
    return result;
}

std::size_t findNoCase(std::string_view text, std::string_view part, std::size_t from) {
    for (std::size_t i = from; i + part.size() <= text.size(); ++i)
        if (startsWithNoCase(text.substr(i), part)) return i;
    return std::string_view::npos;
}

std::string rewriteTag(std::string_view tag, const AddressLookup& lookup) {
    const std::vector<TagAttribute> attributes = parseTagAttributes(tag);
    std::string result;
    std::size_t copied = 0;
    for (const TagAttribute& attribute : attributes) {
        if (!attribute.hasValue) continue;
        const std::string_view value = tag.substr(attribute.valueFrom, attribute.valueLength);
        std::optional<std::string> fresh;
        if (isAddressAttribute(attribute.name)) {
            fresh = replaced(value, lookup);
        } else if (attribute.name == "srcset") {
            std::string rewritten;
            std::size_t done = 0;
            bool any = false;
            for (const TextSpan& span : srcsetAddresses(value)) {
                const auto one = replaced(value.substr(span.from, span.length), lookup);
                if (!one) continue;
                rewritten.append(value, done, span.from - done);
                rewritten += *one;
                done = span.from + span.length;
                any = true;
            }
            if (any) fresh = rewritten.append(value.substr(done));
        } else if (attribute.name == "style") {
            std::string rewritten = rewriteStylesheetAddresses(value, lookup);
            if (rewritten != value) fresh = std::move(rewritten);
        }
        if (!fresh) continue;
        const bool quoted = attribute.valueFrom > 0 &&
                            (tag[attribute.valueFrom - 1] == '"' || tag[attribute.valueFrom - 1] == '\'');
        result.append(tag, copied, attribute.valueFrom - copied);
        if (quoted) {
            result += quotedValue(*fresh, tag[attribute.valueFrom - 1]);
        } else if (fresh->find_first_of(" \t\r\n\"'<>=`") != std::string::npos || fresh->empty()) {
            result += '"' + quotedValue(*fresh, '"') + '"';
        } else {
            result += *fresh;
        }
        copied = attribute.valueFrom + attribute.valueLength;
    }
    result.append(tag.substr(copied));
    return result;
}

}  // namespace

std::string rewriteStylesheetAddresses(std::string_view css, const AddressLookup& lookup) {
    return rewriteCssLinks(css, [&](const std::string& address) { return replaced(address, lookup); });
}

std::string rewritePageAddresses(std::string_view page, const AddressLookup& lookup) {
    std::string out;
    out.reserve(page.size() + page.size() / 8);
    std::size_t i = 0;
    while (i < page.size()) {
        const std::size_t open = page.find('<', i);
        if (open == std::string_view::npos) {
            out.append(page.substr(i));
            break;
        }
        out.append(page.substr(i, open - i));
        if (page.substr(open, 4) == "<!--") {
            const std::size_t close = page.find("-->", open + 4);
            const std::size_t end = close == std::string_view::npos ? page.size() : close + 3;
            out.append(page.substr(open, end - open));
            i = end;
            continue;
        }
        // A tag ends at its first ">", as the scanner reads it.
        const std::size_t close = page.find('>', open);
        const std::size_t end = close == std::string_view::npos ? page.size() : close + 1;
        const std::string_view tag = page.substr(open, end - open);
        const std::string name = tagNameOf(tag);
        if (name != "base") out += rewriteTag(tag, lookup);
        i = end;
        if (name == "script" || name == "style") {
            const std::size_t stop = findNoCase(page, name == "script" ? "</script" : "</style", i);
            const std::size_t contentEnd = stop == std::string_view::npos ? page.size() : stop;
            const std::string_view content = page.substr(i, contentEnd - i);
            if (name == "style") {
                out += rewriteStylesheetAddresses(content, lookup);
            } else {
                out.append(content);
            }
            i = contentEnd;
        }
    }
    return out;
}

}  // namespace pagoro
