// Link scanning and page rewriting of big generated pages. The cost should grow with the number of
// links about linearly: ten times the links at most about fifteen times the time.

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "import/AddressRewriter.h"
#include "import/LinkScanner.h"
#include "import/PageRewriter.h"
#include "text/HtmlPieces.h"
#include "text/TagAttributes.h"

namespace pagoro {
namespace {

const std::string PageURL = "http://www.site.de/dir/doc.htm";

void add(std::string& page, std::initializer_list<std::string_view> parts) {
    for (const std::string_view part : parts) page += part;
}

// A page of `links` links as a big site index has them: pages, pictures, links to other servers,
// fragments, links written twice, and (with sameNames) many files that share one file name, so
// their local names are numbered.
std::string generatedPage(int links, bool sameNames) {
    std::string page = "<html><head><title>Index</title></head><body>\r\n";
    for (int i = 0; i < links; ++i) {
        const std::string n = std::to_string(i);
        const std::string folder = std::to_string(i / 100);
        switch (i % 8) {
        case 0:
        case 1:
            if (sameNames) {
                add(page, {"<p><a href=\"d", folder, "/s", n, "/index.htm\" title=\"Page ", n, "\">Page</a>\r\n"});
            } else {
                add(page, {"<p><a href=\"d", folder, "/page", n, ".htm\" title=\"Page ", n, "\">Page</a>\r\n"});
            }
            break;
        case 2:
            if (sameNames) {
                add(page, {"<img src=\"pics/p", n, "/pic.gif\" width=10 height=10 alt=\"picture\">\r\n"});
            } else {
                add(page, {"<img src=\"pics/pic", n, ".gif\" width=10 height=10 alt=\"picture\">\r\n"});
            }
            break;
        case 3:
            add(page, {"<a href=http://other", std::to_string(i % 50), ".de/", n, ".html>elsewhere</a>\r\n"});
            break;
        case 4:
            add(page, {"<a href='d", folder, "/page", n, ".htm#part'>part</a> <b>text</b>\r\n"});
            break;
        case 5:
            // A link written earlier on the page once more.
            add(page, {"<a href=\"d", std::to_string(i / 200), "/page", std::to_string(i / 2), ".htm\">again</a>\r\n"});
            break;
        case 6:
            add(page, {"<td background=\"bg.gif\"><img src=pics/icon", n, ".jpg></td>\r\n"});
            break;
        default:
            add(page, {"<a href=\"../up/doc", n, ".html\">up</a> | <a href=\"#top\">top</a>\r\n"});
            break;
        }
    }
    return page + "</body></html>\r\n";
}

ScanOptions benchOptions() {
    ScanOptions options;
    options.typeList = "*.htm*;*.gif;*.jpg";
    options.avoidQueries = true;
    options.level = 2;
    options.pageFileName = "doc.htm";
    options.zeroLevelHTMLs = true;
    return options;
}

void scanAndRewrite(benchmark::State& state, bool sameNames) {
    const std::string page = generatedPage(static_cast<int>(state.range(0)), sameNames);
    const ScanOptions options = benchOptions();
    std::size_t entries = 0;
    for (auto _ : state) {
        LinkLists lists;
        generateLists(loadTagList(page), PageURL, lists, options);
        const std::string saved = newlocalizeLinks(page, lists);
        entries = lists.size();
        benchmark::DoNotOptimize(saved.data());
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.SetComplexityN(state.range(0));
}

void BM_ScanAndRewrite(benchmark::State& state) {
    scanAndRewrite(state, false);
}

void BM_ScanAndRewriteSameNames(benchmark::State& state) {
    scanAndRewrite(state, true);
}

void BM_Scan(benchmark::State& state) {
    const std::vector<std::string> pieces = loadTagList(generatedPage(static_cast<int>(state.range(0)), false));
    const ScanOptions options = benchOptions();
    for (auto _ : state) {
        LinkLists lists;
        generateLists(pieces, PageURL, lists, options);
        benchmark::DoNotOptimize(lists.savelinks.data());
    }
    state.SetComplexityN(state.range(0));
}

void BM_Rewrite(benchmark::State& state) {
    const std::string page = generatedPage(static_cast<int>(state.range(0)), false);
    LinkLists scanned;
    generateLists(loadTagList(page), PageURL, scanned, benchOptions());
    for (auto _ : state) {
        LinkLists lists = scanned;
        const std::string saved = newlocalizeLinks(page, lists);
        benchmark::DoNotOptimize(saved.data());
    }
    state.SetComplexityN(state.range(0));
}

// Pages that write one address over and over: every repeat that is only made absolute adds an
// entry of the same link text, which must not make each tag walk all of them.
enum class Repeat {
    SameLink,            // <a href="x.htm"> not followed
    Fragments,           // x.htm#1 .. x.htm#N not followed
    SamePicture,         // one picture with a query, dropped with the queries
    WrittenDifferently,  // x.htm, ./x.htm, d/../x.htm, x.htm#top, both followed and not
    Ancestors,           // followed, taken over from an ancestor, with the same address as form action
};

std::string repeatedPage(Repeat kind, int repeats) {
    static constexpr std::string_view Spellings[] = {"x.htm", "./x.htm", "d/../x.htm", "x.htm#top"};
    std::string page = "<html><body>\r\n";
    for (int i = 0; i < repeats; ++i) {
        switch (kind) {
        case Repeat::SameLink:
            page += "<a href=\"x.htm\">x</a>\r\n";
            break;
        case Repeat::Fragments:
            add(page, {"<a href=\"x.htm#", std::to_string(i + 1), "\">x</a>\r\n"});
            break;
        case Repeat::SamePicture:
            page += "<img src=\"pic.gif?v=1\" alt=\"\">\r\n";
            break;
        case Repeat::WrittenDifferently:
            add(page, {"<a href=\"", Spellings[i % 4], "\">x</a> <form action='", Spellings[(i + 1) % 4], "'>\r\n"});
            break;
        case Repeat::Ancestors:
            page += "<form action=\"x.htm\"><a href=\"x.htm\">x</a>\r\n";
            break;
        }
    }
    return page + "</body></html>\r\n";
}

ScanOptions repeatOptions(Repeat kind) {
    ScanOptions options;
    options.pageFileName = "doc.htm";
    options.zeroLevelHTMLs = false;
    options.level = kind == Repeat::WrittenDifferently || kind == Repeat::Ancestors ? 1 : 0;
    return options;
}

// The lists of a page read back from a queue line of its parent, which knew the address already.
LinkLists repeatAncestors(Repeat kind) {
    LinkLists lists;
    if (kind != Repeat::Ancestors) return lists;
    for (int i = 0; i < 1000; ++i)
        lists.append("Z", "http://www.site.de/dir/f" + std::to_string(i) + ".htm", "index.htm-links/f.htm");
    lists.append("Z", "http://www.site.de/dir/x.htm", "index.htm-links/x.htm");
    return lists;
}

void BM_Repeats(benchmark::State& state, Repeat kind) {
    const std::string page = repeatedPage(kind, static_cast<int>(state.range(0)));
    const ScanOptions options = repeatOptions(kind);
    const LinkLists ancestors = repeatAncestors(kind);
    std::size_t entries = 0;
    for (auto _ : state) {
        LinkLists lists = ancestors;
        generateLists(loadTagList(page), PageURL, lists, options);
        entries = lists.size();
        const std::string saved = newlocalizeLinks(page, lists);
        benchmark::DoNotOptimize(saved.data());
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.SetComplexityN(state.range(0));
}

// The same pages as a complete copy makes them: scanned as a browser reads tags, rewritten address
// by address with one lookup each.
void BM_RepeatsComplete(benchmark::State& state, Repeat kind) {
    const std::string page = repeatedPage(kind, static_cast<int>(state.range(0)));
    ScanOptions options = repeatOptions(kind);
    options.completeCopy = true;
    const LinkLists ancestors = repeatAncestors(kind);
    std::size_t entries = 0;
    for (auto _ : state) {
        LinkLists lists = ancestors;
        generateLists(completeScanPieces(page), PageURL, lists, options);
        entries = lists.size();
        std::unordered_map<std::string, std::string> replacements;
        for (std::size_t i = 0; i < lists.size(); ++i) {
            if (lists.pagelinks[i].empty() || lists.pagelinks[i] == "Z") continue;
            replacements.emplace(lists.pagelinks[i], lists.savelinks[i] == "Z" ? lists.loadinglinks[i] : lists.savelinks[i]);
        }
        const std::string saved = rewritePageAddresses(page, [&](const std::string& address) -> std::optional<std::string> {
            const auto found = replacements.find(address);
            if (found == replacements.end()) return std::nullopt;
            return found->second;
        });
        benchmark::DoNotOptimize(saved.data());
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.SetComplexityN(state.range(0));
}

// Lists as a queue line brings them: every entry one link text, rewritten without a scan.
void BM_RewriteRepeatedLists(benchmark::State& state) {
    const int repeats = static_cast<int>(state.range(0));
    const std::string page = repeatedPage(Repeat::SameLink, repeats);
    LinkLists read;
    for (int i = 0; i < repeats; ++i) read.append("x.htm", "http://www.site.de/dir/x.htm", "doc.htm-links/x.htm");
    for (auto _ : state) {
        LinkLists lists = read;
        const std::string saved = newlocalizeLinks(page, lists);
        benchmark::DoNotOptimize(saved.data());
    }
    state.SetComplexityN(state.range(0));
}

void repeats(benchmark::internal::Benchmark* bench) {
    bench->Arg(12500)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

void sizes(benchmark::internal::Benchmark* bench) {
    bench->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

BENCHMARK(BM_ScanAndRewrite)->Apply(sizes);
BENCHMARK(BM_ScanAndRewriteSameNames)->Apply(sizes);
BENCHMARK(BM_Scan)->Apply(sizes);
BENCHMARK(BM_Rewrite)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Repeats, same_link, Repeat::SameLink)->Apply(repeats);
BENCHMARK_CAPTURE(BM_Repeats, fragments, Repeat::Fragments)->Apply(repeats);
BENCHMARK_CAPTURE(BM_Repeats, same_picture, Repeat::SamePicture)->Apply(repeats);
BENCHMARK_CAPTURE(BM_Repeats, written_differently, Repeat::WrittenDifferently)->Apply(repeats);
BENCHMARK_CAPTURE(BM_Repeats, ancestors, Repeat::Ancestors)->Apply(repeats);
BENCHMARK(BM_RewriteRepeatedLists)->Apply(repeats);
BENCHMARK_CAPTURE(BM_RepeatsComplete, same_link, Repeat::SameLink)->Apply(repeats);
BENCHMARK_CAPTURE(BM_RepeatsComplete, fragments, Repeat::Fragments)->Apply(repeats);
BENCHMARK_CAPTURE(BM_RepeatsComplete, same_picture, Repeat::SamePicture)->Apply(repeats);
BENCHMARK_CAPTURE(BM_RepeatsComplete, written_differently, Repeat::WrittenDifferently)->Apply(repeats);
BENCHMARK_CAPTURE(BM_RepeatsComplete, ancestors, Repeat::Ancestors)->Apply(repeats);

}  // namespace
}  // namespace pagoro

BENCHMARK_MAIN();
