#pragma once
// The text rules of the browser bridge: the piece of a reply between two markers, the address
// form a browser is shown, the service name of a browser program, the title of a browser window,
// and the program named by a desktop entry's command.

#include <string>
#include <string_view>

namespace pagoro {

// The text after startMarker (from the beginning when none is given) up to endMarker, looked for
// within the 255 characters that follow; their first 254 characters when no end marker is given.
// Empty when a marker is missing there, or when the start marker stands beyond the 255th character.
std::string getBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker);

// An address as it is handed to the browser: "mailto:" as it is; otherwise the lower-cased
// protocol ("http:" when there is none), the host part ("///" when there is none) and the rest.
// "host/page.htm" becomes "http:///host/page.htm"; "file:///..." stays as it is.
std::string normalizeBrowserURL(std::string_view url);

// The file name of a browser program without its directory and without everything from its first
// "." on: "/opt/my.browser.exe" gives "my".
std::string browserServiceName(std::string_view programPath);

// A window title of the form "Program - [Page title]" gives "Page title"; one without "[" stays.
std::string browserPageTitle(std::string_view title);

// A program of the Chromium family (Chromium, Chrome, Edge, Brave, Vivaldi, Opera), known by its
// file name: such a browser offers the debugging endpoint Pagoro talks to.
bool isChromiumFamily(std::string_view programPath);

// A document serialized by the browser is UTF-8, whatever charset the page came in: the charset
// its head declares ("<meta charset>", or the content of an http-equiv Content-Type) becomes
// "utf-8", and a head declaring none gets "<meta charset="utf-8">" first, so the saved copy opens
// with the right characters.
std::string declaredUtf8(std::string_view html);

}  // namespace pagoro
