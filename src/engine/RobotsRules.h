#pragma once
// The rules of one server's robots.txt (RFC 9309) that apply to Pagoro, read once from the file's
// text and asked per address. Records are "name: value" lines; "user-agent" lines open a group,
// "allow" and "disallow" lines give it path patterns; comments ("#"), a byte order mark, CR, LF
// and CR LF line ends and lines of any other kind are ignored. The groups naming one of Pagoro's
// product tokens (compared without regard to case) apply, all of them together; without such a
// group those of "*" apply; without either everything is allowed.
//
// A pattern matches a path that starts with it; "*" stands for any run of bytes and a "$" at the
// end anchors it to the end of the path. The longest matching pattern decides, an allow one when
// an allow and a disallow pattern are equally long; an address no pattern matches is allowed, and
// so is /robots.txt. Before comparing, paths and patterns are brought to one form: "%xx" of an
// unreserved character is decoded, other escapes get upper-case digits, and bytes outside
// printable ASCII are escaped.
//
// "crawl-delay" lines of the groups that apply give the pause between two requests to the server
// (the longest of them, at most CrawlDelayLimitMs).

#include <string>
#include <string_view>
#include <vector>

namespace pagoro {

class RobotsRules {
public:
    // Everything allowed: the rules when there is no robots.txt.
    RobotsRules() = default;

    // productTokens: the names Pagoro answers to in user-agent lines.
    static RobotsRules parse(std::string_view text, const std::vector<std::string>& productTokens);

    // pathAndQuery: the address from the "/" after the server on, query included, as it goes on
    // the wire; an empty one stands for "/".
    bool allowed(std::string_view pathAndQuery) const;

    static constexpr int CrawlDelayLimitMs = 120000;
    // Milliseconds; 0 when the groups that apply name none.
    int crawlDelayMs() const { return m_crawlDelayMs; }

private:
    struct Rule {
        std::string pattern;  // normalized, never empty
        bool allow = false;
    };
    std::vector<Rule> m_rules;
    int m_crawlDelayMs = 0;
};

// The path form in which robots.txt patterns and addresses are compared (see above).
std::string normalizeRobotsPath(std::string_view path);

}  // namespace pagoro
