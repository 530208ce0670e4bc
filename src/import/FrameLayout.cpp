/*
 * Reads the first frameset of a page into a tree of boxes and computes where each box lies in a
 * given area. The constructor cuts the page into pieces and walks them recursively, adding frames
 * and inner framesets to m_boxes in page order and the children of each frameset to m_groups under
 * that frameset's box index, with -1 for the outermost. arrange() then follows the same tree
 * downwards and changes nothing in it, so it can be called again for another size.
 */
#include "import/FrameLayout.h"

#include <algorithm>

#include "import/LinkScanner.h"
#include "text/HtmlPieces.h"
#include "text/StringHelpers.h"

namespace pagoro {

namespace {

// The number made of the text's leading digits; -1 when it starts with none.
int leadingNumber(std::string_view text) {
    // The value is capped at 1000000 after every digit, so a long run of digits cannot overflow.
    // "120px" gives 120, "*" gives -1.
    long value = -1;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        value = std::min<long>((value < 0 ? 0 : value * 10) + (c - '0'), 1000000);
    }
    return static_cast<int>(value);
}

// The size list split at its commas.
std::vector<std::string> sizeEntries(const std::string& list) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        // At the last entry comma is npos, and substr cuts the oversized count to the rest of the
        // text. An empty list gives one empty entry.
        entries.push_back(trim(std::string_view(list).substr(start, comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return entries;
}

}  // namespace

FrameLayout::FrameLayout(std::string_view page, std::string_view pageURL) {
    std::vector<std::string> pieces;
    splitTextAndTags(page, pieces);
    // Done before the search so that a frameset written by a script is not taken for the page's
    // own.
    removeScriptPieces(pieces);
    m_baseAddress = getBaseHref(pieces);
    if (m_baseAddress.empty()) m_baseAddress = std::string(pageURL);
    const std::size_t searched = std::min(pieces.size(), MaxSearchedPieces);
    for (std::size_t index = 0; index < searched; ++index) {
        if (asciiLower(getTagName(pieces[index])) == "frameset") {
            buildFramePanels(pieces, index, -1);
            break;
        }
    }
}

FrameLayout::Size FrameLayout::readSize(std::string_view entry) {
    // Anything that is neither "*", "N*", "N%" nor a number (an entry missing from a list
    // shorter than its frames included) shares the remaining space, so its frame can be picked.
    if (!entry.empty() && entry.back() == '*') {
        // "2*" has weight 2 and a bare "*" weight 1, while "0*" keeps its 0, which arrangeGroup
        // has to allow for.
        const int weight = leadingNumber(entry);
        return {Size::Unit::Star, weight < 0 ? 1 : weight};
    }
    const int number = leadingNumber(entry);
    if (number < 0) return {Size::Unit::Star, 1};
    if (entry.find('%') != std::string_view::npos) return {Size::Unit::Percent, number};
    return {Size::Unit::Pixels, number};
}

// Expects index at a frameset tag and leaves it at the matching end tag, or past the last piece
// when that tag is missing. The cols list wins over rows; with neither, no group is stored and
// arrangeGroup finds nothing to place for this parent.
void FrameLayout::buildFramePanels(const std::vector<std::string>& pieces, std::size_t& index, int parent) {
    Group group;
    std::string sizes = getTagAttribute(pieces[index], "cols");
    if (sizes.empty()) {
        sizes = getTagAttribute(pieces[index], "rows");
        group.columns = false;
    }
    if (sizes.empty()) return;
    const std::vector<std::string> entries = sizeEntries(sizes);
    const auto nextSize = [&] {
        // The number of children so far is the position in the size list, so the size must be read
        // before the child is added.
        const std::size_t used = group.children.size();
        return readSize(used < entries.size() ? std::string_view(entries[used]) : std::string_view());
    };

    for (++index; index < pieces.size(); ++index) {
        const std::string tag = asciiLower(getTagName(pieces[index]));
        if (tag == "/frameset") break;
        if (tag == "frame") {
            m_boxes.push_back({FrameBox::Kind::Frame, getTagAttribute(pieces[index], "name"),
                               getTagAttribute(pieces[index], "src"), parent});
            group.children.emplace_back(static_cast<int>(m_boxes.size()) - 1, nextSize());
        } else if (tag == "frameset") {
            m_boxes.push_back({FrameBox::Kind::Frameset, {}, {}, parent});
            const int box = static_cast<int>(m_boxes.size()) - 1;
            group.children.emplace_back(box, nextSize());
            // The inner frameset goes on with the same index, so this walk resumes after its end.
            buildFramePanels(pieces, index, box);
        }
    }
    m_groups[parent] = std::move(group);
}

// The result runs parallel to m_boxes: rects[i] belongs to box i. Negative dimensions count as 0,
// which keeps the clamps in arrangeGroup valid.
std::vector<FrameRect> FrameLayout::arrange(int width, int height) const {
    std::vector<FrameRect> rects(m_boxes.size());
    arrangeGroup(-1, std::max(width, 0), std::max(height, 0), rects);
    return rects;
}

// Positions are relative to the enclosing frameset, not to the whole area, since only width and
// height are passed down.
void FrameLayout::arrangeGroup(int parent, int width, int height, std::vector<FrameRect>& rects) const {
    const auto found = m_groups.find(parent);
    if (found == m_groups.end()) return;
    const Group& group = found->second;
    const int extent = group.columns ? width : height;
    const auto place = [&](int box, int start, int length) {
        rects[box] = group.columns ? FrameRect{start, 0, length, height} : FrameRect{0, start, width, length};
    };

    // The space still free lies between lead and trail. Fixed sizes before the first star are
    // packed from the start, those after it from the far end, and the stars share what is left.
    int lead = 0, trail = extent;
    bool starSeen = false;
    std::vector<std::pair<int, int>> stars, trailing;  // box and weight / box and length
    for (const auto& [box, size] : group.children) {
        if (size.unit == Size::Unit::Star) {
            starSeen = true;
            stars.emplace_back(box, size.value);
            continue;
        }
        // Pixel sizes are scaled as if the page were 640 wide or 480 high: 320 in an extent of 200
        // becomes 320 * 200 / 640 = 100.
        const long long scale = size.unit == Size::Unit::Percent ? 100 : (group.columns ? 640 : 480);
        const int length = static_cast<int>(static_cast<long long>(size.value) * extent / scale);
        if (starSeen) {
            trailing.emplace_back(box, length);
        } else {
            const int fitted = std::clamp(length, 0, trail - lead);
            place(box, lead, fitted);
            lead += fitted;
        }
    }
    // Backwards, so that the last entry touches the far edge and the page order is kept.
    for (auto it = trailing.rbegin(); it != trailing.rend(); ++it) {
        const int fitted = std::clamp(it->second, 0, trail - lead);
        trail -= fitted;
        place(it->first, trail, fitted);
    }
    long long totalWeight = 0;
    for (const auto& star : stars) totalWeight += star.second;
    const int remaining = trail - lead;
    int position = lead;
    for (std::size_t i = 0; i < stars.size(); ++i) {
        int length = 0;
        // The last star takes the rest, so rounding leaves no gap: three equal stars in 100 get
        // 33, 33 and 34. If all weights are 0 they share equally, which avoids dividing by zero.
        if (i + 1 == stars.size())
            length = trail - position;
        else if (totalWeight > 0)
            length = static_cast<int>(remaining * static_cast<long long>(stars[i].second) / totalWeight);
        else
            length = remaining / static_cast<int>(stars.size());
        place(stars[i].first, position, length);
        position += length;
    }

    // Inner framesets come last because they need their own final width and height.
    for (const auto& child : group.children)
        if (m_boxes[child.first].kind == FrameBox::Kind::Frameset)
            arrangeGroup(child.first, rects[child.first].width, rects[child.first].height, rects);
}

}  // namespace pagoro
