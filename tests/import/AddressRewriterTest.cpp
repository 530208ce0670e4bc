// The attribute-wise rewriter of complete copies: addresses are replaced where a browser reads
// them, everything else stays byte for byte.

#include <gtest/gtest.h>

#include <map>

#include "import/AddressRewriter.h"

namespace pagoro {
namespace {

std::string rewrite(std::string_view page, const std::map<std::string, std::string>& names) {
    return rewritePageAddresses(page, [&](const std::string& address) -> std::optional<std::string> {
        const auto found = names.find(address);
        if (found == names.end()) return std::nullopt;
        return found->second;
    });
}

TEST(AddressRewriter, ReplacesAddressesWhereABrowserReadsThem) {
    const std::map<std::string, std::string> names{
        {"a.png", "p-img/a.png"}, {"b.png", "p-img/b.png"}, {"c.htm", "p-links/c.htm"},
        {"bg.png", "p-img/bg.png"}, {"s.css", "p-img/s.css"}, {"x y.htm", "p-links/x y.htm"},
        {"q.htm", "p-links/it's.htm"}};
    const struct {
        const char* page;
        const char* expected;
    } cases[] = {
        // srcset candidate by candidate, descriptors and separators kept
        {"<img srcset=\"a.png 1x,b.png 2x, other.png 3x\">",
         "<img srcset=\"p-img/a.png 1x,p-img/b.png 2x, other.png 3x\">"},
        // fragments stay, blanks around the value go, a value in other attributes is left
        {"<a title=\"c.htm\" href=\" c.htm#part \">", "<a title=\"c.htm\" href=\"p-links/c.htm#part\">"},
        // unquoted values: quoted when the new value needs it
        {"<a href=c.htm>", "<a href=p-links/c.htm>"},
        {"<a href=x%20y.htm><a href=\"x y.htm\">", "<a href=x%20y.htm><a href=\"p-links/x y.htm\">"},
        {"<A HREF='q.htm'>", "<A HREF='p-links/it&#39;s.htm'>"},
        // style blocks and attributes
        {"<style>b{background:url(bg.png)}</style>", "<style>b{background:url(p-img/bg.png)}</style>"},
        {"<p style=\"background:url('bg.png')\">", "<p style=\"background:url('p-img/bg.png')\">"},
        // scripts and comments stay as they are; base tags go
        {"<script>var s='<img src=\"a.png\">';</script>", "<script>var s='<img src=\"a.png\">';</script>"},
        {"<!-- <img src=\"a.png\"> --><img src=\"a.png\">", "<!-- <img src=\"a.png\"> --><img src=\"p-img/a.png\">"},
        {"<head><base href=\"http://h/\"><link rel=stylesheet href=s.css></head>",
         "<head><link rel=stylesheet href=p-img/s.css></head>"},
        // a ">" or "<" inside a quoted value belongs to it
        {"<img title=\"<-\" alt='a>b' src=\"a.png\">", "<img title=\"<-\" alt='a>b' src=\"p-img/a.png\">"},
        {"<style><!-- b{background:url(bg.png)} --></style>", "<style><!-- b{background:url(p-img/bg.png)} --></style>"},
        {"if a < b.png <img src=a.png>", "if a < b.png <img src=p-img/a.png>"},
        // text outside tags, bare fragments and unclosed tags
        {"a.png <a href=\"#top\">", "a.png <a href=\"#top\">"},
        {"<img src=\"a.png", "<img src=\"p-img/a.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(rewrite(c.page, names), c.expected);
    }
}

}  // namespace
}  // namespace pagoro
