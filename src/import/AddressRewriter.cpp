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
    // A route ("page.html#/docs/api") may be a view of its own, saved as a file of its own.
    if (hash != std::string::npos && hash + 1 < address.size() &&
        (address[hash + 1] == '/' || address[hash + 1] == '!'))
        if (const auto view = lookup(address)) return *view;
    const auto found = lookup(address.substr(0, hash));
    if (!found) return std::nullopt;
    return hash == std::string::npos ? *found : *found + address.substr(hash);
}

// A value written back inside its quotes: the quote itself becomes an entity, which the browser
// reads back as the same character.
std::string quotedValue(std::string_view value, char quote) {
    // Only the surrounding quote is replaced. An "&" stays as it is, because the text comes from
    // the page with its entities still encoded and would otherwise be encoded twice.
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

std::string rewriteTag(std::string_view tag, const AddressLookup& lookup) {
    const std::vector<TagAttribute> attributes = parseTagAttributes(tag);
    std::string result;
    // Marks the end of the tag text already handled. Text between replaced values is copied from
    // here, which relies on the attributes arriving in the order they are written.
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
            // Only the address spans are exchanged; descriptors and commas are copied from the
            // gaps. If "a.png 1x, b.png 2x" has a replacement "c.png" for the second address
            // alone, it becomes "a.png 1x, c.png 2x".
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
        // The character before the value tells whether it was quoted, and with which quote; the
        // closing one is copied later with the rest of the tag.
        const bool quoted = attribute.valueFrom > 0 &&
                            (tag[attribute.valueFrom - 1] == '"' || tag[attribute.valueFrom - 1] == '\'');
        result.append(tag, copied, attribute.valueFrom - copied);
        if (quoted) {
            // An unquoted value gets quotes only when the new text would otherwise end early or be
            // empty: href=a.html with "my page.html" becomes href="my page.html".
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

bool rewritePageAddresses(std::string_view page, const AddressLookup& lookup,
                          const std::function<void(std::string_view)>& write, const std::function<void()>& trim) {
    bool changed = false;
    const auto put = [&](std::string_view original, std::string_view written) {
        // Compares the text, so a replacement equal to the original doesn't count as a change.
        if (written != original) changed = true;
        write(written);
    };
    std::string contentOf;  // "script" or "style" while their contents are due
    std::size_t count = 0;
    // Piece by piece, never holding a list of them: a large page has millions.
    forEachHtmlPiece(page, [&](std::string_view piece) {
        if (trim && ++count % PiecesPerTrim == 0) trim();
        const std::string name = tagNameOf(piece);
        if (!contentOf.empty()) {
            // An empty element has its end tag here instead of contents, and that piece goes on to
            // the normal handling below. Otherwise exactly one piece is taken as the contents, so
            // forEachHtmlPiece has to deliver them whole.
            const bool endTag = name == "/" + contentOf;
            if (!endTag) {
                if (contentOf == "style")
                    put(piece, rewriteStylesheetAddresses(piece, lookup));
                else
                    put(piece, piece);
                contentOf.clear();
                return;
            }
            contentOf.clear();
        }
        if (name.empty() || name.front() == '/') {
            put(piece, piece);  // text, comments, end tags
            return;
        }
        if (name == "base") {
            // Nothing is written for the tag, so put can't notice the difference and the flag is
            // set by hand.
            changed = true;
            return;
        }
        put(piece, rewriteTag(piece, lookup));
        if (name == "script" || name == "style") contentOf = name;
    });
    return changed;
}

std::string rewritePageAddresses(std::string_view page, const AddressLookup& lookup) {
    std::string out;
    // Local names are mostly longer than the addresses they replace. Room for twice the page keeps
    // a large one from being copied as it grows; untouched room of a large block takes no memory.
    out.reserve(2 * page.size() + 4096);
    // The empty last argument switches off the periodic trim call.
    rewritePageAddresses(page, lookup, [&](std::string_view piece) { out += piece; }, {});
    return out;
}

}  // namespace pagoro
