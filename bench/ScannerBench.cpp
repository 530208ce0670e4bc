// Link scanning and page rewriting of big generated pages. The cost should grow with the number of
// links about linearly: ten times the links at most about fifteen times the time.

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "import/LinkScanner.h"
#include "import/PageRewriter.h"
#include "text/HtmlPieces.h"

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

void sizes(benchmark::internal::Benchmark* bench) {
    bench->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

BENCHMARK(BM_ScanAndRewrite)->Apply(sizes);
BENCHMARK(BM_ScanAndRewriteSameNames)->Apply(sizes);
BENCHMARK(BM_Scan)->Apply(sizes);
BENCHMARK(BM_Rewrite)->Apply(sizes);

}  // namespace
}  // namespace pagoro

BENCHMARK_MAIN();
