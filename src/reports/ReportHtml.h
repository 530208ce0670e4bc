#pragma once
// The lines and pieces of HTML that several report pages share, and the escaping of names from
// logs and directories where they go into a page.

#include <string>
#include <string_view>
#include <vector>

#include "reports/ReportPageContext.h"

namespace pagoro {

inline constexpr std::string_view GeneratorLine = "<META name=\"GENERATOR\" content=\"Torvale's Pagoro\">";

// <body ...> with the five colour settings as they are.
std::string bodyLine(const ConfigSettings& settings);

// The font line for a size: "size=+n" above 0, otherwise the signed number ("size=0", "size=-2").
std::string fontLine(int size);

// The three lines of the link to the group's configurations page. closing ends the first line
// ("\">" or "\" TARGET=\"links\">"), ending is the last line ("</A></nobr><BR>", ...).
std::vector<std::string> configurationsLink(const ReportPageContext& context, std::string_view closing,
                                            std::string_view ending);

// The file-name part of the configuration file ("news.pgr"), as it is shown.
std::string configurationName(const ReportPageContext& context);

// A name shown as text: "&", "<" and ">" written as entities, so a name from a log or a directory
// can neither start a tag nor an entity. Names without them stay byte for byte.
std::string htmlText(std::string_view text);

// A local name or path used as a link: every "#" written as "%23" (it would start a fragment), and
// "&", "\"", "<", ">" as entities (the browser reads the same address back).
std::string htmlLink(std::string_view link);

// True when the report directory is the download directory of the configuration (the same
// directory on disk, or the same text when either does not exist).
bool isDownloadDir(const std::string& reportDirectory, const ReportContext& logs);

}  // namespace pagoro
