#pragma once
// Fixed values of the report pages that belong to the build, not to a configuration.

#include <string_view>

namespace pagoro {

// The maker's home page, linked from the logo on the start page of every report and opened by
// the main window's logo.
inline constexpr std::string_view PagoroHomePage = "https://www.torvale.example/pagoro/";

// The logo picture beside the program (resources/ of the source tree, copied there by the build);
// an exported report carries a copy of its own.
inline constexpr std::string_view PagoroLogoFile = "pagoro.gif";

}  // namespace pagoro
