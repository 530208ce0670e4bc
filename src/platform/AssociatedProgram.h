#pragma once
// The program the desktop opens files of a kind with: the desktop entry that
// "xdg-mime query default <type>" names, and the program of its Exec line.

#include <string>
#include <string_view>

namespace pagoro {

// The program for the extension (without dot: "htm", "html"), or empty when the desktop names none
// (no xdg-mime, no default, no entry or no program in it). A program named without a directory is
// looked for on the PATH. For pages, a desktop that names none still has a browser: fallbackBrowser.
std::string GetAssociatedProgram(std::string_view extension);

// The browser of a system whose desktop names none for pages: "sensible-browser" on the PATH, else
// the browser "x-www-browser" leads to (the program itself, so that it is known by its name); empty
// when there is neither.
std::string fallbackBrowser();

// The program of a desktop entry's Exec value or of an open command: the first word (a quoted one
// without its quotes), with "env" and its variable assignments skipped, cut at the first "%"
// (field codes), without trailing blanks and quotes. Empty when there is none.
std::string programOfCommand(std::string_view command);

// The Exec program of the desktop entry with that id ("chromium.desktop") in the applications
// directories of XDG_DATA_HOME and XDG_DATA_DIRS; empty when there is none.
std::string programOfDesktopEntry(std::string_view desktopId);

}  // namespace pagoro
