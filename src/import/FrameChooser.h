#pragma once
// The choice of one frame of an imported frameset page. The frame dialog implements it; without
// one every frame is loaded.

#include <string>
#include <string_view>

namespace pagoro {

class FrameChooser {
public:
    virtual ~FrameChooser() = default;
    // The chosen frame's address as written in the page, or empty for "load all".
    virtual std::string getFrame(std::string_view page, std::string_view pageURL) = 0;
};

}  // namespace pagoro
