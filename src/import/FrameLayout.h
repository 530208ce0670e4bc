#pragma once
// The miniature of a frameset page: one box per frame and per nested frameset, in page order,
// and their places for a frame area of a given size. Sizes come from the "cols" (side by side) or
// else "rows" (one above the other) list: "*" shares the remaining space, "N%" is that share of
// the enclosing box, a plain N counts pixels of a 640 × 480 page. Boxes sized before the first
// "*" stand at the start (left or top), those after it at the end, in page order.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pagoro {

struct FrameBox {
    enum class Kind { Frame, Frameset };
    Kind kind = Kind::Frame;
    std::string name;  // the frame's "name" (its caption)
    std::string src;   // the frame's "src" as written in the page (its hint, and the choice)
    int parent = -1;   // index of the enclosing frameset box; -1: the frame area itself
};

struct FrameRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const FrameRect&) const = default;
};

class FrameLayout {
public:
    // The frameset tag is looked for among the page's first 500 pieces only.
    static constexpr std::size_t MaxSearchedPieces = 500;

    // Reads the page (scripts left out); pageURL is the base address unless a base tag names one.
    FrameLayout(std::string_view page, std::string_view pageURL);

    const std::string& baseAddress() const { return m_baseAddress; }
    const std::vector<FrameBox>& boxes() const { return m_boxes; }
    // The place of every box inside its parent (relative to the parent's top left corner) for a
    // frame area of width × height; boxes in the order of boxes().
    std::vector<FrameRect> arrange(int width, int height) const;

private:
    // The size entry of one box: a share of the remaining space, a percentage or pixels.
    struct Size {
        enum class Unit { Star, Percent, Pixels } unit = Unit::Star;
        int value = 1;
    };
    // The boxes inside one frameset, with the direction and the size entry of each.
    struct Group {
        bool columns = true;
        std::vector<std::pair<int, Size>> children;
    };

    void buildFramePanels(const std::vector<std::string>& pieces, std::size_t& index, int parent);
    void arrangeGroup(int parent, int width, int height, std::vector<FrameRect>& rects) const;
    static Size readSize(std::string_view entry);

    std::string m_baseAddress;
    std::vector<FrameBox> m_boxes;
    std::map<int, Group> m_groups;  // by parent box (-1: the frame area)
};

}  // namespace pagoro
