#pragma once
// The settings of one configuration, each named by its key in the [config] section of the
// ".pgr" file, with its type, default and range.

#include <array>
#include <optional>
#include <string_view>

namespace pagoro {

enum class Setting {
    SaveDateDir,
    AdressAsReferer,
    AutoClose,
    CgiToHTML,
    SameServer,
    LoadThumbs,
    Level,
    ZeroLevelHTMLs,
    SaveAborteds,
    CheckModified,
    ShowReport,
    ShowDir,
    UsePassword,
    Overwrite,
    SaveBroken,
    LittleGIFs,
    TryAgain,
    Connections,
    FTPTryAgain,
    FTPRestTime,
    Dir,
    LoadFromNet,
    BrowserImport,
    FinishedBeep,
    ReportFrame,
    ColBack,
    ColText,
    ColLink,
    ColALink,
    ColVLink,
    Group,
    SlideShowInterval,
    SlideShow,
    SlideShowThumbs,
    SlideShowNewWindow,
    ReportFontSize,
    Cache,
    SavePos,
    AviodCgiBin,
    CompleteCopy,
    ObeyRobots,
    RequisitesAnyServer,  // a complete copy fetches a page's parts from any server, whatever SameServer says
    MaxScanSize,  // megabytes: a larger page is saved without its links being scanned
    MaxFileSize,  // megabytes: a larger answer ends as failed and is not kept; 0: no limit
    StallLimit,   // seconds without a byte after which a transfer is given up; 0: none
    Http10,       // HTTP/1.0 and a connection per request, for servers that need it
    CACertificates,  // a PEM file of certificates trusted beside the system's; empty: none
    FtpPassive,      // FTP data over a connection to the server (passive); 0: active mode
    UserAgent,       // the User-Agent sent and asked for in robots.txt; empty: Pagoro's own
    IncludeAddresses,  // ";" joker patterns a followed page link must match; empty: any
    ExcludeAddresses,  // ";" joker patterns no followed link or requisite may match
    ServerConnections,  // transfers to one server at once
    RequestDelay,       // milliseconds between two request starts to one server
    CookieFile,         // a Netscape cookies.txt read into the run's cookie store; empty: none
    ArchiveCopy,     // web archives beside the copy: 0 none, 1 WARC, 2 WARC and WACZ
    ArchiveMaxSize,  // megabytes per WARC file; a full one is closed and the next opened
    RenderPages,     // 0: never, 1: pages that hold scripts, 2: every page, drawn in a headless browser
    RenderWait,      // seconds a rendered page may take to settle
    WholeSite,       // page links on the imported page's server and below its directory know no level limit
    RenderInBrowser,  // an import from the running browser is rendered in that browser's tabs
    Proxies,
    HTTPProxy,
    HTTPProxyPort,
    FTPProxy,
    FTPProxyPort,
    Browser,   // kept in the user store
    BrowserDebugAddress,  // kept in the user store: the loopback host:port of the browser's debugging endpoint
    Language,  // kept in the user store: "g" German, "e" English
};

inline constexpr std::size_t SettingCount = static_cast<std::size_t>(Setting::Language) + 1;

enum class SettingType { Bool, Integer, Text, Colour };

struct SettingSpec {
    Setting id;
    std::string_view key;
    SettingType type;
    std::string_view defaultText;  // as written in the file: "1", "5", "#001099" ...
    int minimum = 0;               // range of an integer setting
    int maximum = 0;
};

const SettingSpec& specOf(Setting setting);
const std::array<SettingSpec, SettingCount>& allSettings();
// The setting named by a key, matched without regard to case.
std::optional<Setting> settingByKey(std::string_view key);

}  // namespace pagoro
