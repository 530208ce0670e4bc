// Pages built by scripts, copied with RenderPages: the headless binary draws them in its private
// headless Chromium and saves what was drawn. Each copy is then loaded from disk in headless
// Chromium with the servers stopped: the drawn text must be there, the links the script made must
// lead to local copies, and nothing may be fetched from the net. A page that never settles, a
// missing browser and RenderPages=0 leave the page as it was fetched.

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "E2eFixture.h"
#include "render/DevToolsClient.h"
#include "render/DevToolsConnection.h"
#include "support/EventLoop.h"
#include "support/HeadlessChromium.h"
#include "support/TestPictures.h"
#include "support/ScopedEnvVar.h"

namespace pagoro {
namespace {

using test::E2eTest;
using test::HttpResponse;

// Loads the copy in a frame and writes down what it shows: its text, each link's target read back
// from the disk, each stylesheet with its rules, each picture shown or broken, and every address
// the frame fetched that is not a local file ("remote").
constexpr const char* Harness = R"(<html><body><pre id="log"></pre>
<iframe id="page" src="PAGE"></iframe>
<script>
var lines = [];
function note(text) { lines.push(text); document.getElementById('log').textContent = lines.join('\n') + '\n'; }
function read(url) {
  if (url.indexOf('file:') != 0) return null;
  var request = new XMLHttpRequest();
  try { request.open('GET', url, false); request.send(); return request.responseText; } catch (e) { return null; }
}
var frame = document.getElementById('page');
frame.addEventListener('load', function () {
  setTimeout(function () {
    var d = null;
    try {
      d = frame.contentDocument;
      note('text ' + d.body.textContent.replace(/\s+/g, ' '));
      d.querySelectorAll('a').forEach(function (a) {
        var text = read(a.href);
        note('link ' + a.textContent + ' ' + (text === null ? 'remote ' + a.href : text.indexOf('Page ') >= 0 ? 'local' : 'missing'));
      });
      for (var i = 0; i < d.styleSheets.length; ++i) {
        var sheet = d.styleSheets[i];
        note('sheet ' + (sheet.href || 'inline').split('/').pop() + ' rules ' + sheet.cssRules.length);
      }
      d.querySelectorAll('img').forEach(function (img) {
        note('picture ' + (img.complete && img.naturalWidth > 0 ? 'shown' : 'broken'));
      });
      var running = Array.prototype.filter.call(d.querySelectorAll('script'), function (e) { return e.type.indexOf('x-pagoro') < 0; });
      note('scripts ' + running.length);
      note('colour ' + frame.contentWindow.getComputedStyle(d.querySelector('h1') || d.body).color);
      frame.contentWindow.performance.getEntriesByType('resource').forEach(function (entry) {
        if (entry.name.indexOf('file:') != 0) note('remote ' + entry.name);
      });
    } catch (e) { note('failed ' + e); }
    // The fonts once each used one has loaded or failed.
    var fonts = d && d.fonts;
    (fonts ? fonts.ready : Promise.resolve()).then(function () {
      if (fonts) fonts.forEach(function (f) { note('font ' + f.family.replace(/"/g, '') + ' ' + f.status); });
      note('done');
    });
  }, 500);
});
</script></body></html>
)";

// The log of the harness over the saved page.
std::string offlineLog(const test::TempDirectory& dir, const std::string& copy) {
    dir.write("harness.htm", std::string(Harness).replace(std::string(Harness).find("PAGE"), 4, test::fileUrl(copy)));
    const test::ChromiumPage loaded = test::HeadlessChromium::dumpDom(test::fileUrl(dir.path() + "harness.htm"), 3000);
    EXPECT_TRUE(loaded.ended) << loaded.log;
    return test::elementText(loaded.dom, "log");
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// A page drawn by its script from a JSON file fetched at run time: a heading and two links.
void serveScriptSite(test::TestHttpServer& site) {
    site.serve("/app/index.html",
               HttpResponse::ok("<!DOCTYPE html><html><head><title>App</title><script src=\"app.js\"></script></head>"
                                "<body><div id=\"content\">Loading...</div></body></html>"));
    site.serve("/app/app.js",
               HttpResponse::ok("addEventListener('DOMContentLoaded', function () {\n"
                                "  fetch('data.json').then(function (r) { return r.json(); }).then(function (data) {\n"
                                "    document.getElementById('content').innerHTML = '<h1>' + data.title + '</h1>' +\n"
                                "      data.pages.map(function (p) { return '<a href=\"' + p.href + '\" onclick=\"return go()\">' + p.name + '</a>'; }).join(' ');\n"
                                "  });\n"
                                "});\n",
                                "text/javascript"));
    site.serve("/app/data.json",
               HttpResponse::ok("{\"title\": \"Drawn by script\", \"pages\": [{\"href\": \"one.html\", \"name\": \"One\"}, "
                                "{\"href\": \"sub/two.html\", \"name\": \"Two\"}]}",
                                "application/json"));
    site.serve("/app/one.html", HttpResponse::ok("<html><body>Page one</body></html>"));
    site.serve("/app/sub/two.html", HttpResponse::ok("<html><body>Page two</body></html>"));
}

TEST_F(E2eTest, APageBuiltByAScriptIsSavedAsDrawnWithItsScriptMadeLinksFollowed) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    auto site = std::make_unique<test::TestHttpServer>();
    ASSERT_TRUE(site->start());
    serveScriptSite(*site);

    const std::string job = writeJob("Level=1\r\nCompleteCopy=1\r\nRenderPages=1\r\nRenderWait=20\r\n");
    const auto result = run({job, "--import", site->url("/app/index.html"), "--title", "App", "--no-gui"}, 60000);
    ASSERT_TRUE(result.ended) << result.out << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.err.find("not rendered"), std::string::npos) << result.err;
    if (::geteuid() == 0) {
        EXPECT_EQ(occurrences(result.err, "--no-sandbox"), 1u) << result.err;
    }
    const auto asked = requestedPaths(*site);
    site.reset();  // from now on nothing can be fetched

    // The page's script file is still fetched and kept, though the drawn page no longer loads it.
    EXPECT_NE(std::find(asked.begin(), asked.end(), "/app/app.js"), asked.end());
    const std::set<std::string> files = test::filesBelow(dl() + "App");
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const std::string& f) { return f.find("app.js") != std::string::npos; }))
        << ::testing::PrintToString(files);

    const std::string copy = dl() + "App/index.html";
    const std::string page = test::readFile(copy);
    EXPECT_NE(page.find("Drawn by script"), std::string::npos) << page;
    // The script file is named by a script no browser runs.
    EXPECT_EQ(occurrences(page, "<script"), occurrences(page, "<script type=\"text/x-pagoro-saved-script\" src="))
        << page;
    EXPECT_EQ(page.find("onclick"), std::string::npos) << page;
    EXPECT_EQ(page.find("Loading..."), std::string::npos) << page;

    const std::string log = offlineLog(dir, copy);
    EXPECT_NE(log.find("done"), std::string::npos) << log;
    for (const char* expected : {"text Drawn by script", "link One local", "link Two local", "scripts 0"})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    EXPECT_EQ(log.find("remote"), std::string::npos) << log;
    EXPECT_EQ(log.find("missing"), std::string::npos) << log;
    EXPECT_EQ(log.find("failed"), std::string::npos) << log;
}

TEST_F(E2eTest, AStylesheetAndAPictureAScriptAddsAreSavedAndUsedOffline) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    auto site = std::make_unique<test::TestHttpServer>();
    ASSERT_TRUE(site->start());
    site->serve("/look/index.html",
                HttpResponse::ok("<html><head><script>\n"
                                 "addEventListener('DOMContentLoaded', function () {\n"
                                 "  var sheet = document.createElement('link');\n"
                                 "  sheet.rel = 'stylesheet'; sheet.href = 'theme/added.css';\n"
                                 "  document.head.appendChild(sheet);\n"
                                 "  var picture = new Image(); picture.src = 'img/added.png';\n"
                                 "  document.body.appendChild(picture);\n"
                                 "});\n"
                                 "</script></head><body><h1>Styled by script</h1></body></html>"));
    site->serve("/look/theme/added.css",
                HttpResponse::ok("h1 { color: rgb(1, 2, 3); background: url(../img/back.png) }\n", "text/css"));
    site->serve("/look/img/added.png", HttpResponse::ok(test::transparentPixelPng(), "image/png"));
    site->serve("/look/img/back.png", HttpResponse::ok(test::transparentPixelPng(), "image/png"));

    const std::string job = writeJob("CompleteCopy=1\r\nRenderPages=1\r\nRenderWait=20\r\n");
    const auto result = run({job, "--import", site->url("/look/index.html"), "--title", "Look", "--no-gui"}, 60000);
    ASSERT_TRUE(result.ended) << result.out << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    site.reset();

    const std::string log = offlineLog(dir, dl() + "Look/index.html");
    EXPECT_NE(log.find("done"), std::string::npos) << log;
    for (const char* expected : {"sheet added.css rules 1", "picture shown", "colour rgb(1, 2, 3)", "scripts 0"})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    EXPECT_EQ(log.find("remote"), std::string::npos) << log;
    EXPECT_EQ(log.find("broken"), std::string::npos) << log;
    EXPECT_EQ(log.find("failed"), std::string::npos) << log;
    const std::set<std::string> files = test::filesBelow(dl() + "Look");
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const std::string& f) { return f.find("back.png") != std::string::npos; }))
        << ::testing::PrintToString(files);
}

// What a script fetched outside the markup: a picture shown through a blob: address, a font made
// with FontFace and a picture only preloaded. Offline each is a local file the copy uses.
TEST_F(E2eTest, PicturesAndFontsAScriptFetchedOutsideTheMarkupAreSavedAsThePagesOwn) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    const std::string font = test::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_FALSE(font.empty());
    auto site = std::make_unique<test::TestHttpServer>();
    ASSERT_TRUE(site->start());
    site->serve("/fetch/index.html",
                HttpResponse::ok("<html><head><script>\n"
                                 "addEventListener('DOMContentLoaded', function () {\n"
                                 "  fetch('img/fetched.png').then(function (r) { return r.blob(); }).then(function (b) {\n"
                                 "    var shown = new Image(); shown.src = URL.createObjectURL(b);\n"
                                 "    document.body.appendChild(shown);\n"
                                 "  });\n"
                                 "  new FontFace('Drawn', 'url(fonts/drawn.ttf)').load().then(function (face) {\n"
                                 "    document.fonts.add(face);\n"
                                 "    document.querySelector('h1').style.fontFamily = 'Drawn';\n"
                                 "  });\n"
                                 "  var preloaded = new Image(); preloaded.src = 'img/preloaded.png';\n"
                                 "});\n"
                                 "</script></head><body><h1>Fetched by script</h1></body></html>"));
    site->serve("/fetch/img/fetched.png", HttpResponse::ok(test::transparentPixelPng(), "image/png"));
    site->serve("/fetch/img/preloaded.png", HttpResponse::ok(test::transparentPixelPng(), "image/png"));
    site->serve("/fetch/fonts/drawn.ttf", HttpResponse::ok(font, "font/ttf"));

    const std::string job = writeJob("CompleteCopy=1\r\nRenderPages=1\r\nRenderWait=20\r\n");
    const auto result = run({job, "--import", site->url("/fetch/index.html"), "--title", "Fetch", "--no-gui"}, 60000);
    ASSERT_TRUE(result.ended) << result.out << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.err.find("not rendered"), std::string::npos) << result.err;
    site.reset();

    const std::string copy = dl() + "Fetch/index.html";
    const std::string page = test::readFile(copy);
    EXPECT_EQ(page.find("blob:"), std::string::npos) << page;
    const std::string log = offlineLog(dir, copy);
    EXPECT_NE(log.find("done"), std::string::npos) << log;
    for (const char* expected : {"text Fetched by script", "picture shown", "font Drawn loaded", "scripts 0"})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    for (const char* unexpected : {"remote", "broken", "failed", "error"})
        EXPECT_EQ(log.find(unexpected), std::string::npos) << unexpected << "\n" << log;
    const std::set<std::string> files = test::filesBelow(dl() + "Fetch");
    for (const char* saved : {"fetched.png", "preloaded.png", "drawn.ttf"})
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const std::string& f) { return f.find(saved) != std::string::npos; }))
            << saved << " " << ::testing::PrintToString(files);
}

// A documentation site of Markdown pages rendered by its script, one view per route.
void serveMarkdownSite(test::TestHttpServer& site) {
    site.serve("/md/index.html",
               HttpResponse::ok("<!DOCTYPE html><html><head><title>Docs</title><script src=\"md.js\"></script></head>"
                                "<body><nav><a href=\"#/a\">Alpha</a> <a href=\"index.html#!/b\">Beta</a> "
                                "<a href=\"#intro\">Intro</a></nav><main id=\"view\">Loading...</main>"
                                "<p id=\"intro\">Intro</p></body></html>"));
    // Headings, paragraphs and links: enough Markdown for the site.
    site.serve("/md/md.js",
               HttpResponse::ok("function markdown(text) {\n"
                                "  return text.split(/\\n\\n+/).map(function (block) {\n"
                                "    block = block.replace(/\\[([^\\]]+)\\]\\(([^)]+)\\)/g, '<a href=\"$2\">$1</a>');\n"
                                "    var heading = /^(#+) (.*)/.exec(block);\n"
                                "    return heading ? '<h' + heading[1].length + '>' + heading[2] + '</h' + heading[1].length + '>'\n"
                                "                   : '<p>' + block + '</p>';\n"
                                "  }).join('');\n"
                                "}\n"
                                "function show() {\n"
                                "  var route = location.hash.replace(/^#!?/, '');\n"
                                "  if (route.charAt(0) != '/') route = '/home';\n"
                                "  fetch('docs' + route + '.md').then(function (r) { return r.text(); }).then(function (text) {\n"
                                "    document.getElementById('view').innerHTML = markdown(text);\n"
                                "  });\n"
                                "}\n"
                                "addEventListener('DOMContentLoaded', show);\n"
                                "addEventListener('hashchange', show);\n",
                                "text/javascript"));
    site.serve("/md/docs/home.md", HttpResponse::ok("# Page Home\n\nWelcome.", "text/markdown"));
    site.serve("/md/docs/a.md", HttpResponse::ok("# Page Alpha\n\nText of alpha, next [Beta](#!/b).", "text/markdown"));
    site.serve("/md/docs/b.md", HttpResponse::ok("# Page Beta\n\nText of beta, back to [Alpha](#/a).", "text/markdown"));
}

// Each route the menu links ("#/a", "#!/b") is a view of its own, saved and linked, its text there
// offline; a plain fragment stays one. At level 0 no view is a link to follow.
TEST_F(E2eTest, TheViewsOfAScriptRoutedSiteAreSavedAsPagesOfTheirOwn) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    auto site = std::make_unique<test::TestHttpServer>();
    ASSERT_TRUE(site->start());
    serveMarkdownSite(*site);

    const std::string job = writeJob("Level=1\r\nCompleteCopy=1\r\nRenderPages=1\r\nRenderWait=20\r\n");
    const auto result = run({job, "--import", site->url("/md/index.html"), "--title", "Docs", "--no-gui"}, 60000);
    ASSERT_TRUE(result.ended) << result.out << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.err.find("not rendered"), std::string::npos) << result.err;
    const std::string shallowJob = writeJob("Level=0\r\nCompleteCopy=1\r\nRenderPages=1\r\nRenderWait=20\r\n", dl() + "Shallow/");
    const auto shallow = run({shallowJob, "--import", site->url("/md/index.html"), "--title", "Docs", "--no-gui"}, 60000);
    ASSERT_TRUE(shallow.ended) << shallow.out << shallow.err;
    site.reset();

    const std::string copy = dl() + "Docs/index.html";
    const std::string page = test::readFile(copy);
    EXPECT_NE(page.find("Page Home"), std::string::npos) << page;
    for (const char* link : {"href=\"index.html-links/a.html\"", "href=\"index.html-links/b.html\"", "href=\"#intro\""})
        EXPECT_NE(page.find(link), std::string::npos) << link << "\n" << page;
    struct View {
        std::string file, text, links;
    };
    for (const View& view : {View{copy, "Page HomeWelcome.", ""},
                             View{dl() + "Docs/index.html-links/a.html", "Page AlphaText of alpha, next Beta", "link Beta local"},
                             View{dl() + "Docs/index.html-links/b.html", "Page BetaText of beta, back to Alpha", "link Alpha local"}}) {
        SCOPED_TRACE(view.file);
        const std::string log = offlineLog(dir, view.file);
        for (const std::string& expected : {std::string("done"), view.text, view.links, std::string("link Alpha local"),
                                            std::string("link Beta local"), std::string("link Intro local"),
                                            std::string("scripts 0")})
            EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
        for (const char* unexpected : {"remote", "missing", "failed", "Loading"})
            EXPECT_EQ(log.find(unexpected), std::string::npos) << unexpected << "\n" << log;
    }

    const std::string shallowPage = test::readFile(dl() + "Shallow/Docs/index.html");
    EXPECT_NE(shallowPage.find("href=\"#/a\""), std::string::npos) << shallowPage;
    EXPECT_FALSE(std::filesystem::exists(dl() + "Shallow/Docs/index.html-links/a.html"));
}

// A menu page whose script links the routes of another page ("docs.html#/a", "docs.html#!/b"):
// those are views of docs.html, drawn when it is drawn, saved beside its own views, and the menu's
// links lead to them, though the menu was saved before they existed. A plain link to docs.html
// still leads to the page itself.
TEST_F(E2eTest, ARouteLinkToAnotherPageLeadsToThatPagesView) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    auto site = std::make_unique<test::TestHttpServer>();
    ASSERT_TRUE(site->start());
    serveMarkdownSite(*site);
    site->serve("/md/menu.html",
                HttpResponse::ok("<!DOCTYPE html><html><head><title>Menu</title><script>\n"
                                 "addEventListener('DOMContentLoaded', function () {\n"
                                 "  document.getElementById('menu').innerHTML = '<a href=\"index.html#/a\">Alpha</a> ' +\n"
                                 "    '<a href=\"index.html#!/b\">Beta</a> <a href=\"index.html\">Home</a> ' +\n"
                                 "    '<a href=\"more.html\">More</a>';\n"
                                 "});\n"
                                 "</script></head><body><nav id=\"menu\"></nav></body></html>"));
    // One level further: its link to a route is not followed, but the view is the import's.
    site->serve("/md/more.html", HttpResponse::ok("<html><body>Page more <a href=\"index.html#/a\">Alpha</a></body></html>"));

    const std::string job = writeJob("Level=1\r\nCompleteCopy=1\r\nRenderPages=1\r\nRenderWait=20\r\n");
    const auto result = run({job, "--import", site->url("/md/menu.html"), "--title", "Menu", "--no-gui"}, 60000);
    ASSERT_TRUE(result.ended) << result.out << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.err.find("not rendered"), std::string::npos) << result.err;
    site.reset();

    const std::set<std::string> files = test::filesBelow(dl() + "Menu");
    const std::string menu = test::readFile(dl() + "Menu/menu.html");
    // The views are index.html's own, named from their routes beside its copy.
    const std::string indexName = "menu.html-links/index.html";
    ASSERT_TRUE(files.contains(indexName)) << ::testing::PrintToString(files);
    struct Link {
        std::string href, text;
    };
    for (const Link& link : {Link{indexName + "-links/a.html", "Page AlphaText of alpha"},
                             Link{indexName + "-links/b.html", "Page BetaText of beta"},
                             Link{indexName, "Page HomeWelcome."}}) {
        SCOPED_TRACE(link.href);
        EXPECT_NE(menu.find("href=\"" + link.href + "\""), std::string::npos) << menu;
        const std::string log = offlineLog(dir, dl() + "Menu/" + link.href);
        for (const std::string& expected : {std::string("done"), link.text, std::string("scripts 0")})
            EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
        for (const char* unexpected : {"remote", "failed", "Loading"})
            EXPECT_EQ(log.find(unexpected), std::string::npos) << unexpected << "\n" << log;
    }
    const std::string log = offlineLog(dir, dl() + "Menu/menu.html");
    for (const char* expected : {"link Alpha local", "link Beta local", "link Home local", "link More local", "done"})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    EXPECT_EQ(log.find("remote"), std::string::npos) << log;
    const std::string more = test::readFile(dl() + "Menu/menu.html-links/more.html");
    EXPECT_NE(more.find("href=\"index.html-links/a.html\""), std::string::npos) << more;
}

// A real script-built site: the HTML of Doxygen for a tiny project, whose navigation tree is filled
// by scripts from script files it loads on demand, copied at level 1: offline the tree is there.
TEST_F(E2eTest, DoxygensNavigationTreeShowsOffline) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    dir.write("project/shapes.h",
              "/// A shape.\nclass Shape { public: /// Its area.\n virtual double area() const = 0; };\n"
              "/// A circle.\nclass Circle : public Shape { public: /// Its area.\n double area() const override; };\n");
    dir.write("project/Doxyfile",
              "PROJECT_NAME=Shapes\nINPUT=shapes.h\nOUTPUT_DIRECTORY=out\nGENERATE_LATEX=NO\nGENERATE_TREEVIEW=YES\n"
              "SEARCHENGINE=NO\nHAVE_DOT=NO\nQUIET=YES\nWARNINGS=NO\n");
    ASSERT_EQ(std::system(("cd '" + dir.path() + "project' && doxygen Doxyfile >/dev/null 2>&1").c_str()), 0)
        << "doxygen (tools/install-deps.sh test) is needed";
    auto site = std::make_unique<test::TestHttpServer>();
    ASSERT_TRUE(site->start());
    const std::string html = dir.path() + "project/out/html/";
    const std::map<std::string, std::string> types{{".html", "text/html"}, {".js", "text/javascript"},
                                                   {".css", "text/css"}, {".png", "image/png"},
                                                   {".svg", "image/svg+xml"}};
    for (const auto& entry : std::filesystem::directory_iterator(html)) {
        const auto type = types.find(entry.path().extension().string());
        if (type != types.end())
            site->serve("/doc/" + entry.path().filename().string(), HttpResponse::ok(test::readFile(entry.path().string()), type->second));
    }

    const std::string job = writeJob("Level=1\r\nSameServer=1\r\nCompleteCopy=1\r\nRenderPages=1\r\nRenderWait=20\r\n");
    const auto result = run({job, "--import", site->url("/doc/index.html"), "--title", "Shapes", "--no-gui"}, 120000);
    ASSERT_TRUE(result.ended) << result.out << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.err.find("not rendered"), std::string::npos) << result.err;
    site.reset();

    // The tree the scripts built, fetched empty, is in the page with its links to the local copies.
    const std::string copy = dl() + "Shapes/index.html";
    const std::string page = test::readFile(copy);
    const std::size_t tree = page.find("id=\"nav-tree-contents\"");
    ASSERT_NE(tree, std::string::npos) << page;
    for (const char* entry : {"href=\"index.html-links/annotated.html\">Classes</a>", "href=\"index.html-links/files.html\">Files</a>"})
        EXPECT_NE(page.find(entry, tree), std::string::npos) << entry << "\n" << page.substr(tree);
    // Taken once the tree had opened, not halfway through its animation (a list cut to a height).
    EXPECT_EQ(page.find("overflow: hidden; height:", tree), std::string::npos) << page.substr(tree);
    // Nothing is fetched from the stopped server, and the tree's links lead to files of the copy
    // ("remote" is a link's address that is no local file, or an address the page fetched).
    const std::string log = offlineLog(dir, copy);
    EXPECT_NE(log.find("done"), std::string::npos) << log;
    EXPECT_NE(log.find("scripts 0"), std::string::npos) << log;
    for (const char* unexpected : {"\nremote ", "remote file:", "remote http://127.0.0.1", "failed"})
        EXPECT_EQ(log.find(unexpected), std::string::npos) << unexpected << "\n" << log;
    for (const char* page : {"annotated.html", "files.html"}) {
        const std::set<std::string> files = test::filesBelow(dl() + "Shapes");
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const std::string& f) { return f.ends_with(page); }))
            << page << " " << ::testing::PrintToString(files);
    }
}

TEST_F(E2eTest, APageWhoseScriptNeverSettlesIsSavedAsFetchedWithTheReason) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    auto site = std::make_unique<test::TestHttpServer>();
    ASSERT_TRUE(site->start());
    const std::string body =
        "<html><head><script>fetch('wait'); document.title = 'busy';</script></head><body>As fetched</body></html>";
    site->serve("/busy/index.html", HttpResponse::ok(body));
    HttpResponse never;
    never.fault = test::HttpFault::Hang;
    site->serve("/busy/wait", never);

    const std::string job = writeJob("CompleteCopy=1\r\nRenderPages=1\r\nRenderWait=2\r\n");
    const auto result = run({job, "--import", site->url("/busy/index.html"), "--title", "Busy", "--no-gui"}, 60000);
    ASSERT_TRUE(result.ended) << result.out << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.err.find("index.html: not rendered: not settled within 2 s"), std::string::npos) << result.err;
    const std::string page = test::readFile(dl() + "Busy/index.html");
    EXPECT_NE(page.find("<script>fetch('wait'); document.title = 'busy';</script>"), std::string::npos) << page;
}

// A headless run drawing a page whose fetch is never answered, its private browser's profile
// below the test's tmp/ directory.
class BusyDrawing : public E2eTest {
protected:
    // Starts the run and returns once the tab asked for the answer that never comes.
    void startDrawing(const std::string& body) {
        ASSERT_TRUE(site.start());
        site.serve("/busy/index.html", HttpResponse::ok(body));
        HttpResponse never;
        never.fault = test::HttpFault::Hang;
        site.serve("/busy/wait", never);
        dir.write("tmp/.keep", "");
        test::ScopedEnvVar tmp("TMPDIR", temporary);
        const std::string job = writeJob("CompleteCopy=1\r\nRenderPages=1\r\nRenderWait=60\r\n");
        process.start({job, "--import", site.url("/busy/index.html"), "--title", "Busy", "--no-gui"});
        ASSERT_TRUE(test::spinUntil(
            [&] {
                for (const auto& asked : site.requests())
                    if (asked.target == "/busy/wait") return true;
                return false;
            },
            30000));
    }
    // The private browsers' profile directories.
    std::vector<std::string> profiles() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(temporary))
            if (entry.path().filename().string().rfind("pagoro-render-", 0) == 0) found.push_back(entry.path().string());
        return found;
    }

    test::TestHttpServer site;
    const std::string temporary = dir.path() + "tmp/";
    test::HeadlessProcess process{userDirectories()};
};

// A tab that crashes while its page is drawn (the test sends Page.crash to it over the DevTools
// port of the run's private browser): the page is saved as fetched, the reason on its line, long
// before RenderWait runs out.
TEST_F(BusyDrawing, APageWhoseTabCrashesIsSavedAsFetchedWithTheReason) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    const std::string body = "<html><head><script>fetch('wait');</script></head><body>As fetched</body></html>";
    ASSERT_NO_FATAL_FAILURE(startDrawing(body));
    // The private browser's port, from its profile.
    std::string port;
    for (const std::string& profile : profiles()) port = test::readFile(profile + "/DevToolsActivePort");
    port = port.substr(0, port.find('\n'));
    ASSERT_FALSE(port.empty());
    const DevToolsClient client(*loopbackDebugAddress("127.0.0.1:" + port));
    std::optional<DevToolsTarget> tab;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            if (const auto pages = client.pages(500))
                for (const DevToolsTarget& page : *pages)
                    if (page.url.find("/busy/index.html") != std::string::npos) tab = page;
            return tab.has_value();
        },
        10000));
    DevToolsConnection tabSocket;
    bool opened = false;
    tabSocket.open(static_cast<quint16>(std::stoi(port)), QString::fromStdString(tab->webSocketPath),
                   [&](bool ok) { opened = ok; });
    ASSERT_TRUE(test::spinUntil([&] { return opened; }, 10000));
    tabSocket.send(QStringLiteral("Page.crash"), {}, {}, nullptr);

    const auto result = process.wait(30000);
    ASSERT_TRUE(result.ended) << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.err.find("index.html: not rendered: the browser's tab crashed"), std::string::npos) << result.err;
    EXPECT_EQ(test::readFile(dl() + "Busy/index.html"), body);
}

// A run ended by SIGTERM while a page is being drawn ends its browser, every process of it, and
// removes the browser's private profile.
TEST_F(BusyDrawing, ASignalDuringRenderingEndsTheBrowserAndRemovesItsProfile) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    ASSERT_NO_FATAL_FAILURE(startDrawing("<html><head><script>fetch('wait');</script></head><body>x</body></html>"));
    EXPECT_EQ(profiles().size(), 1u);
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    const auto result = process.wait(30000);
    EXPECT_TRUE(result.ended) << result.err;
    EXPECT_NE(result.err.find("index.html: not rendered: the run was stopped"), std::string::npos) << result.err;
    EXPECT_EQ(profiles().size(), 0u);
    // No process of the browser is left: none names a profile below this test's directory.
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string command = test::readFile(entry.path().string() + "/cmdline");
        EXPECT_EQ(command.find(temporary + "pagoro-render-"), std::string::npos) << entry.path();
    }
}

// Without a browser (none on the PATH, none configured), one message says so and each page that
// would have been drawn is saved as fetched, its line giving the reason. RenderPages=0 never asks
// for a browser at all.
TEST_F(E2eTest, WithoutABrowserOrWithRenderPagesOffPagesAreSavedAsFetched) {
    auto site = std::make_unique<test::TestHttpServer>();
    ASSERT_TRUE(site->start());
    serveScriptSite(*site);
    // Links a fetched page holds itself lead to a second page with a script and to one without.
    site->serve("/app/index.html",
                HttpResponse::ok("<!DOCTYPE html><html><head><title>App</title><script src=\"app.js\"></script></head>"
                                 "<body><div id=\"content\">Loading...</div><a href=\"one.html\">1</a>"
                                 "<a href=\"sub/two.html\">2</a></body></html>"));
    site->serve("/app/one.html", HttpResponse::ok("<html><body><script>var one;</script>Page one</body></html>"));

    struct Case {
        const char* renderPages;
        std::size_t messages;  // the message about the missing browser
        std::size_t notRendered;
    };
    for (const Case& c : {Case{"1", 1, 2}, Case{"2", 1, 3}, Case{"0", 0, 0}}) {
        SCOPED_TRACE(c.renderPages);
        test::ScopedEnvVar path("PATH", dir.path() + "no-browser-here");
        const std::string title = std::string("Case") + c.renderPages;
        const std::string job = writeJob(std::string("Level=1\r\nCompleteCopy=1\r\nRenderPages=") + c.renderPages + "\r\n",
                                         dl() + title + "/");
        const auto result = run({job, "--import", site->url("/app/index.html"), "--title", title, "--no-gui"}, 60000);
        ASSERT_TRUE(result.ended) << result.out << result.err;
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        EXPECT_EQ(occurrences(result.err, "no Chromium-family browser found"), c.messages) << result.err;
        EXPECT_EQ(occurrences(result.err, ": not rendered: no browser"), c.notRendered) << result.err;
        const std::string page = test::readFile(dl() + title + "/" + title + "/index.html");
        EXPECT_NE(page.find("<div id=\"content\">Loading...</div>"), std::string::npos) << page;
        EXPECT_NE(page.find("app.js\"></script>"), std::string::npos) << page;
    }
}

}  // namespace
}  // namespace pagoro
