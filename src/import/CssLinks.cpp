#include "import/CssLinks.h"

#include <cstdint>
#include <utility>

#include "text/StringHelpers.h"

namespace pagoro {

namespace {

bool isNewline(char c) {
    return c == '\n' || c == '\r' || c == '\f';
}

bool isWhitespace(char c) {
    return c == ' ' || c == '\t' || isNewline(c);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Letters, digits, "_", "-" and every byte of a non-ASCII character continue a name.
bool isNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || u >= 0x80;
}

// Characters that spoil an unquoted url( ).
bool isNonPrintable(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x08 || u == 0x0B || (u >= 0x0E && u <= 0x1F) || u == 0x7F;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// One pass over the text, handing each address to found(CssLink&&, char quote) as it is read;
// quote is the quote around the address as written, 0 for an unquoted url( ). Only what decides
// whether a string or url( ) is an address is kept: the open parentheses (to know whether a string
// sits directly in an image-set) and the at-rule whose prelude is being read.
template <typename Found>
class Scanner {
public:
    Scanner(std::string_view css, Found& found) : css_(css), n_(css.size()), found_(found) {}

    void run() {
        std::size_t i = 0;
        while (i < n_) {
            const char c = css_[i];
            if (isWhitespace(c)) {
                ++i;
            } else if (c == '/' && i + 1 < n_ && css_[i + 1] == '*') {
                const std::size_t end = css_.find("*/", i + 2);
                if (end == std::string_view::npos) break;
                i = end + 2;
            } else if (c == '"' || c == '\'') {
                const bool linked =
                    prelude_ == Prelude::ImportTarget || (prelude_ != Prelude::Namespace && insideImageSet());
                if (!readStringAt(i, linked, i)) break;
            } else if (c == '@' || c == '#') {
                // At-keywords and hashes: "#url(" is a hash followed by "(", not a function.
                i = readName(i + 1);
                if (c == '@')
                    prelude_ = name_ == "import"      ? Prelude::ImportTarget
                               : name_ == "namespace" ? Prelude::Namespace
                                                      : Prelude::None;
                else
                    endImportTarget();
            } else if (isNameChar(c) || validEscapeAt(i)) {
                const std::size_t end = readName(i);
                if (end < n_ && css_[end] == '(') {
                    if (name_ == "url") {
                        if (!readUrlAt(end + 1, i)) break;
                        continue;
                    }
                    openParenthesis(name_ == "image-set" || name_ == "-webkit-image-set");
                    i = end + 1;
                } else {
                    i = end;
                }
                endImportTarget();
            } else {
                if (c == '(') {
                    openParenthesis(false);
                } else if (c == ')') {
                    closeParenthesis();
                } else if (c == ';' || c == '{' || c == '}') {
                    // The end of a rule or declaration: nothing left open can still hold an address.
                    depth_ = 0;
                    imageSetDepths_.clear();
                    prelude_ = Prelude::None;
                }
                endImportTarget();
                ++i;
            }
        }
    }

private:
    enum class Prelude { None, ImportTarget, Namespace };

    bool validEscapeAt(std::size_t i) const {
        return css_[i] == '\\' && i + 1 < n_ && !isNewline(css_[i + 1]);
    }

    // Decodes the escape whose backslash is at i (validEscapeAt(i) holds) onto out; returns the
    // position after it. A hex escape takes up to six digits and one white space after them.
    std::size_t readEscape(std::size_t i, std::string& out) const {
        std::size_t j = i + 1;
        if (hexValue(css_[j]) < 0) {
            out.push_back(css_[j]);
            return j + 1;
        }
        std::uint32_t cp = 0;
        for (int digits = 0; digits < 6 && j < n_ && hexValue(css_[j]) >= 0; ++digits, ++j)
            cp = cp * 16 + static_cast<std::uint32_t>(hexValue(css_[j]));
        if (j < n_ && isWhitespace(css_[j]))
            j += (css_[j] == '\r' && j + 1 < n_ && css_[j + 1] == '\n') ? 2 : 1;
        if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
        appendUtf8(out, cp);
        return j;
    }

    // Reads the name starting at i into name_, decoded in ASCII lower case and cut after a length
    // no name that matters here reaches. Returns the position after it.
    std::size_t readName(std::size_t i) {
        constexpr std::size_t Longest = 32;
        name_.clear();
        while (i < n_) {
            if (isNameChar(css_[i])) {
                if (name_.size() <= Longest) name_.push_back(css_[i]);
                ++i;
            } else if (validEscapeAt(i)) {
                i = readEscape(i, name_);
                if (name_.size() > Longest + 1) name_.resize(Longest + 1);
            } else {
                break;
            }
        }
        for (char& c : name_)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return i;
    }

    // The string whose quote is at i; when linked, its text is an address. Sets next to the
    // position after it (at the line break for a string broken by one). False when the text ends
    // inside it.
    bool readStringAt(std::size_t i, bool linked, std::size_t& next) {
        const char quote = css_[i];
        const std::size_t from = i + 1;
        std::string value;
        std::size_t j = from;
        while (j < n_) {
            const char c = css_[j];
            if (c == quote) {
                if (linked) add(from, j, value, quote);
                endImportTarget();
                next = j + 1;
                return true;
            }
            if (isNewline(c)) {
                // A broken string: CSS drops it and reads on from the line break.
                endImportTarget();
                next = j;
                return true;
            }
            if (c == '\\') {
                if (j + 1 >= n_) break;
                if (isNewline(css_[j + 1])) {
                    j += (css_[j + 1] == '\r' && j + 2 < n_ && css_[j + 2] == '\n') ? 3 : 2;
                } else {
                    j = readEscape(j, value);
                }
                continue;
            }
            value.push_back(c);
            ++j;
        }
        return false;
    }

    // What follows "url(" at i: a quoted address (then url is an ordinary function around a string)
    // or an unquoted one up to ")". Sets next past what was read; false when the text ends inside.
    bool readUrlAt(std::size_t i, std::size_t& next) {
        std::size_t j = i;
        while (j < n_ && isWhitespace(css_[j])) ++j;
        if (j >= n_) return false;
        const bool linked = prelude_ != Prelude::Namespace;
        if (css_[j] == '"' || css_[j] == '\'') {
            openParenthesis(false);
            return readStringAt(j, linked, next);
        }
        const std::size_t from = j;
        std::string value;
        while (j < n_) {
            const char c = css_[j];
            if (c == ')') {
                if (linked) add(from, j, value, 0);
                endImportTarget();
                next = j + 1;
                return true;
            }
            if (isWhitespace(c)) {
                const std::size_t to = j;
                while (j < n_ && isWhitespace(css_[j])) ++j;
                if (j >= n_) return false;
                if (css_[j] == ')') {
                    if (linked) add(from, to, value, 0);
                    endImportTarget();
                    next = j + 1;
                    return true;
                }
                break;
            }
            if (c == '"' || c == '\'' || c == '(' || isNonPrintable(c)) break;
            if (c == '\\') {
                if (!validEscapeAt(j)) break;
                j = readEscape(j, value);
                continue;
            }
            value.push_back(c);
            ++j;
        }
        if (j >= n_) return false;
        // A spoilt url( ): CSS skips it up to its ")", escaped ones not counting.
        while (j < n_ && css_[j] != ')') j += validEscapeAt(j) ? 2 : 1;
        if (j >= n_) return false;
        endImportTarget();
        next = j + 1;
        return true;
    }

    void add(std::size_t from, std::size_t to, const std::string& value, char quote) {
        std::string address = trim(value);
        if (address.empty() || address.front() == '#' || startsWithNoCase(address, "data:")) return;
        found_(CssLink{from, to - from, std::move(address), prelude_ == Prelude::ImportTarget}, quote);
    }

    // Only the first thing after @import is its target.
    void endImportTarget() {
        if (prelude_ == Prelude::ImportTarget) prelude_ = Prelude::None;
    }

    void openParenthesis(bool imageSet) {
        ++depth_;
        if (imageSet) imageSetDepths_.push_back(depth_);
    }

    void closeParenthesis() {
        if (depth_ == 0) return;
        if (insideImageSet()) imageSetDepths_.pop_back();
        --depth_;
    }

    bool insideImageSet() const {
        return depth_ > 0 && !imageSetDepths_.empty() && imageSetDepths_.back() == depth_;
    }

    std::string_view css_;
    std::size_t n_;
    std::size_t depth_ = 0;                    // open parentheses and functions
    std::vector<std::size_t> imageSetDepths_;  // the depths at which an image-set( ) is open
    Prelude prelude_ = Prelude::None;
    std::string name_;  // the last name read
    Found& found_;
};

// The value inside the quote character quote, escaped so that CSS reads back exactly value.
void appendQuoted(std::string& out, std::string_view value, char quote) {
    for (const char c : value) {
        if (c == '\\' || c == quote) {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\n') {
            out += "\\a ";
        } else if (c == '\r') {
            out += "\\d ";
        } else if (c == '\f') {
            out += "\\c ";
        } else {
            out.push_back(c);
        }
    }
}

bool needsQuotes(std::string_view value) {
    for (const char c : value)
        if (isWhitespace(c) || c == '"' || c == '\'' || c == '(' || c == ')' || c == '\\' ||
            isNonPrintable(c))
            return true;
    return false;
}

}  // namespace

std::vector<CssLink> findCssLinks(std::string_view css) {
    std::vector<CssLink> links;
    auto collect = [&links](CssLink&& link, char) { links.push_back(std::move(link)); };
    Scanner(css, collect).run();
    return links;
}

std::string rewriteCssLinks(
    std::string_view css,
    const std::function<std::optional<std::string>(const std::string& address)>& replace) {
    std::string out;
    out.reserve(css.size());
    std::size_t copied = 0;
    auto write = [&](CssLink&& link, char quote) {
        const std::optional<std::string> value = replace(link.address);
        if (!value) return;
        out.append(css.substr(copied, link.from - copied));
        if (quote != 0) {
            appendQuoted(out, *value, quote);
        } else if (needsQuotes(*value)) {
            out.push_back('"');
            appendQuoted(out, *value, '"');
            out.push_back('"');
        } else {
            out += *value;
        }
        copied = link.from + link.length;
    };
    Scanner(css, write).run();
    out.append(css.substr(copied));
    return out;
}

}  // namespace pagoro
