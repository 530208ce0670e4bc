#pragma once
// Pictures a browser really shows, for copies checked in headless Chromium.

#include <string>

namespace pagoro::test {

// One transparent pixel as a PNG file.
std::string transparentPixelPng();

}  // namespace pagoro::test
