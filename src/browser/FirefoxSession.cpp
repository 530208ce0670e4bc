/*
 * Finds the page a Firefox user is looking at by way of the session store on disk. The search
 * picks the newest store among the profiles and turns it down when it is too big or too old. Its
 * bytes are then unpacked to JSON, and the JSON is followed from window to tab to history entry. A
 * failure at any stage ends in an empty result, so callers need no error handling beyond that.
 */
#include "browser/FirefoxSession.h"

#include <lz4.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>

#include "browser/BrowserText.h"

namespace pagoro {

namespace {

// The length is given because the closing zero byte belongs to the magic; a plain literal would
// stop before it.
constexpr std::string_view Magic{"mozLz40\0", 8};
constexpr std::uint32_t MaxDecodedSize = 256u << 20;
// A session store holds every tab's history: a file above this is not one.
constexpr qint64 MaxStoreSize = 64 << 20;

// Firefox counts windows, tabs and entries from 1; a missing or wrong index takes the first.
QJsonObject chosen(const QJsonArray& items, const QJsonValue& oneBased) {
    // An empty object has no members, so a missing level passes down the chain and ends as an
    // empty url.
    if (items.isEmpty()) return {};
    // A stored 3 gives index 2; a stored 0 gives -1 and falls back to the first item.
    const int index = oneBased.toInt(1) - 1;
    return items.at(index >= 0 && index < items.size() ? index : 0).toObject();
}

}  // namespace

std::optional<std::string> decodeMozLz4(std::string_view bytes) {
    if (bytes.size() < Magic.size() + 4 || bytes.substr(0, Magic.size()) != Magic) return std::nullopt;
    const auto* sizeBytes = reinterpret_cast<const unsigned char*>(bytes.data() + Magic.size());
    // Bytes 00 01 00 00 give 256. The top byte is widened first, since shifting 0x80 or more by 24
    // would reach an int's sign bit.
    const std::uint32_t size = sizeBytes[0] | (sizeBytes[1] << 8) | (sizeBytes[2] << 16) |
                               (static_cast<std::uint32_t>(sizeBytes[3]) << 24);
    // Checked before the allocation, because the size comes from the file; the limit also fits the
    // int that LZ4 takes.
    if (size > MaxDecodedSize) return std::nullopt;
    const std::string_view block = bytes.substr(Magic.size() + 4);
    std::string decoded(size, '\0');
    const int written = LZ4_decompress_safe(block.data(), decoded.data(), static_cast<int>(block.size()),
                                            static_cast<int>(size));
    // The size is exact: a block that gives less is cut short or not the one announced.
    if (written < 0 || static_cast<std::uint32_t>(written) != size) return std::nullopt;
    return decoded;
}

std::optional<BrowserPage> selectedTabOfSession(std::string_view json) {
    // The parser reads the caller's bytes without copying them, so the view must stay valid during
    // this call.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(json.data(), static_cast<qsizetype>(json.size())));
    if (!document.isObject()) return std::nullopt;
    const QJsonObject session = document.object();
    const QJsonObject window = chosen(session.value("windows").toArray(), session.value("selectedWindow"));
    const QJsonObject tab = chosen(window.value("tabs").toArray(), window.value("selected"));
    const QJsonObject entry = chosen(tab.value("entries").toArray(), tab.value("index"));
    const std::string url = entry.value("url").toString().toStdString();
    if (url.empty()) return std::nullopt;
    return BrowserPage{url, browserPageTitle(entry.value("title").toString().toStdString())};
}

std::optional<BrowserPage> firefoxCurrentPage(const std::string& homeDir, std::chrono::seconds maxAge) {
    const QDir home(QString::fromStdString(homeDir));
    QFileInfo newest;
    for (const char* place : {".mozilla/firefox", "snap/firefox/common/.mozilla/firefox",
                              ".var/app/org.mozilla.firefox/.mozilla/firefox"}) {
        const QDir profiles(home.filePath(QString::fromLatin1(place)));
        for (const QFileInfo& profile : profiles.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QFileInfo store(profile.filePath() + "/sessionstore-backups/recovery.jsonlz4");
            // The first store found is taken because an empty QFileInfo does not exist; on equal
            // times the earlier find stays.
            if (store.isFile() && (!newest.exists() || store.lastModified() > newest.lastModified()))
                newest = store;
        }
    }
    if (!newest.exists() || newest.size() > MaxStoreSize) return std::nullopt;
    // With the default of five minutes, a store 300 seconds old still counts and one of 301 does
    // not.
    if (newest.lastModified().secsTo(QDateTime::currentDateTime()) > maxAge.count()) return std::nullopt;
    QFile file(newest.filePath());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    const auto json = decodeMozLz4(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!json) return std::nullopt;
    return selectedTabOfSession(*json);
}

}  // namespace pagoro
