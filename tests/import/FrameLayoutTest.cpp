#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/FrameLayout.h"

namespace pagoro {
namespace {

// One box as "name:x,y,width,height" (frames) or "[x,y,width,height" (framesets), parents
// as "^n" when not the frame area.
std::vector<std::string> describe(const FrameLayout& layout, int width, int height) {
    std::vector<std::string> result;
    const auto rects = layout.arrange(width, height);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const FrameBox& box = layout.boxes()[i];
        std::string text = box.kind == FrameBox::Kind::Frame ? box.name + ":" : "[";
        text += std::to_string(rects[i].x) + "," + std::to_string(rects[i].y) + "," +
                std::to_string(rects[i].width) + "," + std::to_string(rects[i].height);
        if (box.parent >= 0) text += "^" + std::to_string(box.parent);
        result.push_back(text);
    }
    return result;
}

TEST(FrameLayoutTest, SizesOfColumnsAndRows) {
    struct Case {
        std::string page;
        int width, height;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // a percentage, the rest to "*"
        {"<FRAMESET COLS=\"30%,*\"><FRAME NAME=left SRC=l.htm><FRAME NAME=right SRC=r.htm></FRAMESET>",
         640,
         480,
         {"left:0,0,192,480", "right:192,0,448,480"}},
        // pixels count on a 640 x 480 page and scale with the area; after "*" they stand at the end
        {"<frameset rows=\"*,120\"><frame name=body><frame name=foot></frameset>",
         320,
         240,
         {"body:0,0,320,180", "foot:0,180,320,60"}},
        // several after the "*" keep their page order at the far end
        {"<frameset cols=\"*, 100 ,200\"><frame name=a><frame name=b><frame name=c></frameset>",
         640,
         100,
         {"a:0,0,340,100", "b:340,0,100,100", "c:440,0,200,100"}},
        // relative shares and a size list shorter than its frames: every frame stays pickable
        {"<frameset cols=\"2*,*\"><frame name=a><frame name=b></frameset>",
         300,
         10,
         {"a:0,0,200,10", "b:200,0,100,10"}},
        {"<frameset cols=\"50%\"><frame name=a><frame name=b><frame name=c></frameset>",
         400,
         10,
         {"a:0,0,200,10", "b:200,0,100,10", "c:300,0,100,10"}},
        // sizes beyond the area are cut to what is left
        {"<frameset cols=\"80%,50%\"><frame name=a><frame name=b></frameset>",
         100,
         10,
         {"a:0,0,80,10", "b:80,0,20,10"}},
        // cols wins over rows
        {"<frameset rows=\"50%,50%\" cols=\"25%,*\"><frame name=a><frame name=b></frameset>",
         400,
         100,
         {"a:0,0,100,100", "b:100,0,300,100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(describe(FrameLayout(c.page, "http://h/"), c.width, c.height), c.expected);
    }
}

// A nested frameset is a box of its own holding its frames; the outer walk resumes after its end
// (the frame after it, beyond the size list, shares the remaining space).
TEST(FrameLayoutTest, NestedFramesetHoldsItsFrames) {
    const std::string page =
        "<html><head><base href=\"http://site/dir/\"></head>\n"
        "<frameset rows=\"100,*\">\n"
        "  <frame name=\"top\" src=\"top.htm\">\n"
        "  <frameset cols=\"25%,75%\">\n"
        "    <frame name=\"nav\" src=\"nav.htm\">\n"
        "    <frame name=\"main\" src=\"http://other/main.htm\">\n"
        "  </frameset>\n"
        "  <frame name=\"after\" src=\"after.htm\">\n"
        "</frameset></html>";
    const FrameLayout layout(page, "http://site/index.htm");
    EXPECT_EQ(layout.baseAddress(), "http://site/dir/");
    EXPECT_EQ(describe(layout, 640, 480),
              (std::vector<std::string>{"top:0,0,640,100", "[0,100,640,190", "nav:0,0,160,190^1",
                                        "main:160,0,480,190^1", "after:0,290,640,190"}));
    EXPECT_EQ(layout.boxes()[3].src, "http://other/main.htm");
}

// The frameset must start among the first 500 pieces; scripts are not read; no frameset, no boxes.
TEST(FrameLayoutTest, WhereTheFramesetIsLookedFor) {
    const std::string frameset = "<frameset cols=\"*\"><frame name=a src=a.htm></frameset>";
    std::string filler;
    for (int i = 0; i < 499; ++i) filler += "<p>";
    EXPECT_EQ(FrameLayout(filler + frameset, "http://h/").boxes().size(), 1u);
    EXPECT_TRUE(FrameLayout(filler + "<p>" + frameset, "http://h/").boxes().empty());
    EXPECT_TRUE(FrameLayout("<script>" + frameset + "</script>", "http://h/").boxes().empty());
    EXPECT_TRUE(FrameLayout("<frameset><frame name=a></frameset>", "http://h/").boxes().empty());
    EXPECT_EQ(FrameLayout("<html></html>", "http://h/p.htm").baseAddress(), "http://h/p.htm");
}

}  // namespace
}  // namespace pagoro
