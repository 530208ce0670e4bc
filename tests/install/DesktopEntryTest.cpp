// Program paths reach the Exec lines of the desktop entries intact: quoted where the desktop would
// split or expand them, "%" kept from being a field code, backslashes escaped for both the quoting
// and the string rules.

#include <gtest/gtest.h>

#include "install/DesktopEntry.h"

namespace pagoro {
namespace {

TEST(DesktopEntryTest, ExecLinesQuoteAndEscapeWhatTheDesktopWouldReadOtherwise) {
    const struct {
        std::vector<std::string> arguments;
        std::string expected;
    } cases[] = {
        {{"/opt/Pagoro/Pagoro"}, "/opt/Pagoro/Pagoro %f"},
        {{"/home/u/My Programs/Pagoro"}, "\"/home/u/My Programs/Pagoro\" %f"},
        {{"/opt/100%/Pagoro"}, "/opt/100%%/Pagoro %f"},
        {{"/opt/$HOME`x`/P\"q"}, "\"/opt/\\\\$HOME\\\\`x\\\\`/P\\\\\"q\" %f"},
        {{"/opt/a\\b/Pagoro"}, "\"/opt/a\\\\\\\\b/Pagoro\" %f"},
        {{"/opt/a;b/(c)/Pagoro"}, "\"/opt/a;b/(c)/Pagoro\" %f"},
    };
    for (const auto& [arguments, expected] : cases) EXPECT_EQ(execLine(arguments, "%f"), expected);
    EXPECT_EQ(execLine({"/opt/Pagoro"}, "%f", {"/config"}), "/opt/Pagoro %f /config");
    EXPECT_EQ(execLine({"xdg-open", "/opt/My Pagoro/help/index.html"}), "xdg-open \"/opt/My Pagoro/help/index.html\"");
    EXPECT_EQ(desktopEntryString(" a\tb\nc\\"), "\\sa\\tb\\nc\\\\");
    EXPECT_EQ(xmlEscaped("a<b>&\"c\""), "a&lt;b&gt;&amp;&quot;c&quot;");
}

}  // namespace
}  // namespace pagoro
