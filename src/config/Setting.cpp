/*
 * Holds one constant row for each setting and finds rows by enumerator or by key text. Lookup by
 * enumerator is plain indexing, which works because a compile-time check ties the order of the
 * rows to the order of the enum. Lookup by key walks the rows and ignores case. The rows are the
 * common source of key names, defaults and ranges, so callers can treat settings in loops.
 */
#include "config/Setting.h"

#include "text/StringHelpers.h"

namespace pagoro {
namespace {

using T = SettingType;
using S = Setting;

// Defaults are text in the form the file uses, even for numbers. Integer rows add minimum and
// maximum: ReportFontSize starts at "-2" and may run from -3 to 3. Rows of other types leave both
// at 0, which means no range there. A new setting needs its row at the same position as its
// enumerator, and the enumerator must stand before Language, because SettingCount is derived from
// that last one.
constexpr std::array<SettingSpec, SettingCount> Table{{
    {S::SaveDateDir, "SaveDateDir", T::Bool, "1"},
    {S::AdressAsReferer, "AdressAsReferer", T::Bool, "1"},
    {S::AutoClose, "AutoClose", T::Bool, "0"},
    {S::CgiToHTML, "CgiToHTML", T::Bool, "1"},
    {S::SameServer, "SameServer", T::Bool, "0"},
    {S::LoadThumbs, "LoadThumbs", T::Bool, "1"},
    {S::Level, "Level", T::Integer, "0", 0, 3},
    {S::ZeroLevelHTMLs, "ZeroLevelHTMLs", T::Bool, "1"},
    {S::SaveAborteds, "SaveAborteds", T::Bool, "0"},
    {S::CheckModified, "CheckModified", T::Bool, "0"},
    {S::ShowReport, "ShowReport", T::Bool, "1"},
    {S::ShowDir, "ShowDir", T::Bool, "1"},
    {S::UsePassword, "UsePassword", T::Bool, "0"},
    {S::Overwrite, "Overwrite", T::Bool, "1"},
    {S::SaveBroken, "SaveBroken", T::Bool, "1"},
    {S::LittleGIFs, "LittleGIFs", T::Bool, "1"},
    {S::TryAgain, "TryAgain", T::Integer, "1", 0, 10},
    {S::Connections, "Connections", T::Integer, "5", 1, 50},
    {S::FTPTryAgain, "FTPTryAgain", T::Integer, "1", 0, 10},
    {S::FTPRestTime, "FTPRestTime", T::Integer, "5", 5, 120},
    {S::Dir, "Dir", T::Text, ""},
    {S::LoadFromNet, "LoadFromNet", T::Integer, "1", 0, 1},
    {S::BrowserImport, "BrowserImport", T::Bool, "1"},
    {S::FinishedBeep, "FinishedBeep", T::Bool, "1"},
    {S::ReportFrame, "ReportFrame", T::Integer, "0", 0, 1},
    {S::ColBack, "ColBack", T::Colour, "#001099"},
    {S::ColText, "ColText", T::Colour, "#FFFFFF"},
    {S::ColLink, "ColLink", T::Colour, "#99FF99"},
    {S::ColALink, "ColALink", T::Colour, "#FFCC33"},
    {S::ColVLink, "ColVLink", T::Colour, "#CCCCCC"},
    {S::Group, "Group", T::Text, ""},
    {S::SlideShowInterval, "SlideShowInterval", T::Integer, "5", 2, 60},
    {S::SlideShow, "SlideShow", T::Bool, "0"},
    {S::SlideShowThumbs, "SlideShowThumbs", T::Bool, "0"},
    {S::SlideShowNewWindow, "SlideShowNewWindow", T::Bool, "0"},
    {S::ReportFontSize, "ReportFontSize", T::Integer, "-2", -3, 3},
    {S::Cache, "Cache", T::Bool, "1"},
    {S::SavePos, "SavePos", T::Bool, "0"},
    {S::AviodCgiBin, "AviodCgiBin", T::Bool, "1"},
    {S::CompleteCopy, "CompleteCopy", T::Bool, "1"},
    {S::ObeyRobots, "ObeyRobots", T::Bool, "1"},
    {S::RequisitesAnyServer, "RequisitesAnyServer", T::Bool, "1"},
    {S::MaxScanSize, "MaxScanSize", T::Integer, "64", 1, 4096},
    {S::MaxFileSize, "MaxFileSize", T::Integer, "4096", 0, 1048576},
    {S::StallLimit, "StallLimit", T::Integer, "120", 0, 86400},
    {S::Http10, "Http10", T::Bool, "0"},
    {S::CACertificates, "CACertificates", T::Text, ""},
    {S::FtpPassive, "FtpPassive", T::Bool, "1"},
    {S::UserAgent, "UserAgent", T::Text, ""},
    {S::IncludeAddresses, "IncludeAddresses", T::Text, ""},
    {S::ExcludeAddresses, "ExcludeAddresses", T::Text, ""},
    {S::ServerConnections, "ServerConnections", T::Integer, "8", 1, 50},
    {S::RequestDelay, "RequestDelay", T::Integer, "0", 0, 600000},
    {S::CookieFile, "CookieFile", T::Text, ""},
    {S::ArchiveCopy, "ArchiveCopy", T::Integer, "0", 0, 2},
    {S::ArchiveMaxSize, "ArchiveMaxSize", T::Integer, "1000", 1, 1048576},
    {S::RenderPages, "RenderPages", T::Integer, "0", 0, 2},
    {S::RenderWait, "RenderWait", T::Integer, "10", 1, 120},
    {S::WholeSite, "WholeSite", T::Bool, "0"},
    {S::RenderInBrowser, "RenderInBrowser", T::Bool, "0"},
    {S::Proxies, "Proxies", T::Bool, "0"},
    {S::HTTPProxy, "HTTPProxy", T::Text, ""},
    {S::HTTPProxyPort, "HTTPProxyPort", T::Text, ""},
    {S::FTPProxy, "FTPProxy", T::Text, ""},
    {S::FTPProxyPort, "FTPProxyPort", T::Text, ""},
    {S::Browser, "Browser", T::Text, ""},
    {S::BrowserDebugAddress, "BrowserDebugAddress", T::Text, "127.0.0.1:9222"},
    {S::Language, "Language", T::Text, "e"},
}};

// Catches missing rows as well as swapped ones. The array would accept too few rows and fill the
// rest with zeros, but such a row has id 0, which differs from its index, so the check fails. Too
// many rows do not compile in the first place.
constexpr bool tableFollowsEnum() {
    for (std::size_t i = 0; i < Table.size(); ++i)
        if (static_cast<std::size_t>(Table[i].id) != i) return false;
    return true;
}
static_assert(tableFollowsEnum(), "the settings table must list the settings in the order of the enum");

}  // namespace

// Indexes without a bounds check, so the argument must be a real enumerator. Level, for example,
// has the value 6 and gets row 6. The reference stays valid for the whole run, as the table is a
// constant with static storage.
const SettingSpec& specOf(Setting setting) { return Table[static_cast<std::size_t>(setting)]; }

// Gives out the table itself, not a copy; the position of a row equals the value of its
// enumerator.
const std::array<SettingSpec, SettingCount>& allSettings() { return Table; }

// Ignoring case matters for files written by the save, which spells one key "ColVlink" while the
// row says "ColVLink"; both become "colvlink" here. An empty or unknown key matches no row and
// gives nullopt.
std::optional<Setting> settingByKey(std::string_view key) {
    const std::string wanted = asciiLower(key);
    for (const auto& row : Table)
        if (asciiLower(row.key) == wanted) return row.id;
    return std::nullopt;
}

}  // namespace pagoro
