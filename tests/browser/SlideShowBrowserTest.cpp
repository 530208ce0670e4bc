// The generated slide show loaded in headless Chromium: a harness page holds it in a frame named
// "links" beside a frame named "rechts", as the report's frameset does, presses its buttons by
// script and writes every picture the content frame showed into its own document.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "config/ConfigSettings.h"
#include "reports/SlideShow.h"
#include "support/HeadlessChromium.h"
#include "support/TempDirectory.h"

namespace pagoro {
namespace {

// Steps through the show: >>> twice, <<< twice (wrapping to the last picture), Start for a bit more
// than two intervals of 2 seconds, Stop, a wait of two more intervals, then the link to the next page
// and >>> there.
constexpr const char* Harness = R"(<html><body><pre id="log"></pre>
<iframe name="links" id="links" src="dl/day/News/PagoroSL.htm"></iframe>
<iframe name="rechts" id="rechts" src="about:blank"></iframe>
<script>
var lines = [];
function note(text) { lines.push(text); document.getElementById('log').textContent = lines.join('\n') + '\n'; }
function last(href) { return href.substring(href.lastIndexOf('/') + 1); }
function wait(ms) { return new Promise(function (done) { setTimeout(done, ms); }); }
function button(w, value) {
  var all = w.document.querySelectorAll('input[type=button]');
  for (var i = 0; i < all.length; ++i) if (all[i].value == value) return all[i];
  note('no button ' + value);
}
var content = document.getElementById('rechts');
content.addEventListener('load', function () {
  var href = content.contentWindow.location.href;
  if (href != 'about:blank') note('shown ' + last(href));
});
var list = document.getElementById('links');
var listLoads = 0;
list.addEventListener('load', function () {
  var w = list.contentWindow;
  ++listLoads;
  note('list ' + last(w.location.href) + ' with ' + w.document.querySelectorAll('a[href$=".jpg"]').length + ' links');
  note('navigation ' + w.document.querySelector('center').textContent.replace(/\s+/g, ' ').trim());
  (listLoads == 1 ? firstPage(w) : secondPage(w)).catch(function (e) { note('failed ' + e); });
});
async function firstPage(w) {
  button(w, '>>>').click(); await wait(500);
  button(w, '>>>').click(); await wait(500);
  button(w, '<<<').click(); await wait(500);
  button(w, '<<<').click(); await wait(500);
  note('start'); button(w, 'Start').click(); await wait(5000);
  note('stop'); button(w, 'Stop').click(); await wait(4000);
  note('next page');
  var links = w.document.querySelectorAll('a');
  for (var i = 0; i < links.length; ++i) if (links[i].textContent == '>>>') { links[i].click(); return; }
  note('no link to the next page');
}
async function secondPage(w) {
  button(w, '>>>').click(); await wait(500);
  note('done');
}
</script></body></html>
)";

TEST(SlideShowBrowserTest, ButtonsStepThroughThePicturesAndTheNextPage) {
    PAGORO_SKIP_WITHOUT_CHROMIUM();
    test::TempDirectory temp;
    std::string html = "<HTML><BODY>\r\n";
    for (int i = 0; i < 60; ++i) {
        const std::string name = "pic" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".jpg";
        temp.write("dl/day/News/document.htm-links/" + name, "not really a picture");
        html += "<A HREF=\"document.htm-links/" + name + "\">" + name + "</A><BR>\r\n";
    }
    temp.write("dl/day/News/document.htm", html + "</BODY></HTML>\r\n");
    ConfigSettings settings;
    settings.setInteger(Setting::SlideShowInterval, 2);
    ASSERT_TRUE(createSlideShow(temp.path() + "dl/day/News/document.htm", "*.jpg;*.gif", true, settings, ""));
    temp.write("harness.htm", Harness);

    const auto started = std::chrono::steady_clock::now();
    const test::ChromiumPage page = test::HeadlessChromium::dumpDom(test::fileUrl(temp.path() + "harness.htm"), 30000);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(page.ended) << page.log;
    const std::string log = test::elementText(page.dom, "log");

    // Start shows picture 0 at once and the automatic show goes on with 1, 2, ... (none skipped).
    EXPECT_EQ(log,
              "list PagoroSL.htm with 50 links\n"
              "navigation page1 / >>>\n"
              "shown pic00.jpg\n"
              "shown pic01.jpg\n"
              "shown pic00.jpg\n"
              "shown pic49.jpg\n"
              "start\n"
              "shown pic00.jpg\n"
              "shown pic01.jpg\n"
              "shown pic02.jpg\n"
              "stop\n"
              "next page\n"
              "list PagoroSL-1.htm with 10 links\n"
              "navigation <<< / page2\n"
              "shown pic50.jpg\n"
              "done\n")
        << "browser run took " << seconds << " s\n"
        << page.dom;
}

}  // namespace
}  // namespace pagoro
