// The HTTP side of the download engine: starting a request, its progress, the header check of
// modified mode "1" and redirects. The completion is in DownloadEngineCompletion.cpp.

#include <QDateTime>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "archive/RunArchives.h"
#include "config/ConfigSettings.h"
#include "engine/DownloadEngine.h"
#include "engine/FileSizeLimit.h"
#include "engine/HttpTransfer.h"
#include "engine/PartialFile.h"
#include "engine/UserAgent.h"
#include "engine/RedirectTarget.h"
#include "engine/SecondsToHourString.h"
#include "import/LocalNaming.h"
#include "import/OwnNames.h"
#include "platform/DateTimeText.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "text/Patterns.h"
#include "text/StringHelpers.h"
#include "text/UrlHelpers.h"

namespace pagoro {

namespace {

// Only web addresses are handed to the HTTP client: a "file:" or any other scheme from a page or
// a list must never make it read local files or speak another protocol.
bool isWebAddress(std::string_view url) {
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

// A dated modified mode is local time in the short date-time form; the request carries UTC.
std::optional<QDateTime> modifiedSinceUtc(const std::string& mode) {
    if (mode.empty() || mode == "0" || mode == "1" || mode == "-1") return std::nullopt;
    const QDateTime local = parseShortDateTime(mode);
    if (!local.isValid()) return std::nullopt;
    return QDateTime(local.date(), local.time(), Qt::UTC).addSecs(static_cast<qint64>(TimeZoneBias()) * 60);
}

bool pathExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace

void DownloadEngine::withRunSettings(HttpRequest& request) const {
    request.http10 = m_settings.boolean(Setting::Http10);
    request.caCertificates = m_settings.text(Setting::CACertificates);
    request.userAgent = userAgentFor(m_settings);
    request.cookieFile = m_settings.text(Setting::CookieFile);
    if (m_settings.boolean(Setting::Proxies)) {
        request.proxyHost = m_settings.text(Setting::HTTPProxy);
        request.proxyPort = m_settings.text(Setting::HTTPProxyPort);
    }
}

void DownloadEngine::startHttp(ConnectionSlot& slot) {
    const TDownload& record = *slot.record;
    HttpRequest request;
    std::string url = record.URL;
    // "address??body" is a form sent by POST; the record keeps the body so a retry posts again.
    if (const std::size_t post = url.find("??"); post != std::string::npos) {
        request.method = "POST";
        request.postBody = url.substr(post + 2);
        url.resize(post);
        m_observer.slotLabel(slot.number, label(url));
    }
    request.url = url;
    if (m_settings.boolean(Setting::AdressAsReferer)) request.referer = record.Referer;
    request.userName = record.UserName;
    request.password = record.Password;
    request.modifiedSinceUtc = modifiedSinceUtc(record.ModifiedMode);
    request.ifNoneMatch = record.IfNoneMatch;
    request.ifModifiedSince = record.IfModifiedSince;
    withRunSettings(request);
    slot.checkHeader = record.ModifiedMode == "1";

    if (!isWebAddress(url)) {
        slot.givenUp = true;
        slot.givenUpCause = FailureCause::NotWebAddress;
        slot.http = makeHttpTransfer(slot, request);
        slot.http->abort();  // never started; its completion ends the slot
        return;
    }
    if (record.RangeLength != 0) {
        if (record.RangeFromEnd) {
            // The length must be known first: a HEAD request, then the GET from headDone.
            HttpRequest head = request;
            head.method = "HEAD";
            head.postBody.clear();
            auto* transfer = new HttpTransfer(m_multi, head, this);
            transfer->setStallLimit(m_settings.integer(Setting::StallLimit));
            transfer->setWireSink(m_archives->recorderFor(record.SavePath, head.url));
            transfer->onDone = [this, transfer, request] { headDone(transfer, request); };
            slot.http = transfer;
            transfer->start();
            return;
        }
        request.rangeBegin = std::to_string(record.RangeFrom);
        request.rangeEnd = std::to_string(record.RangeFrom + record.RangeLength);
    }
    askForTheRest(slot, request);
    slot.http = makeHttpTransfer(slot, request);
    slot.http->start();
}

HttpTransfer* DownloadEngine::makeHttpTransfer(ConnectionSlot& slot, const HttpRequest& request) {
    auto* transfer = new HttpTransfer(m_multi, request, this);
    // A large body waits for its completion in a temporary file beside its target, a page too:
    // the completion reads a page back for the link localizer when it is small enough to scan.
    transfer->allowSpill(directoryPart(httpTarget(*slot.record, *transfer)));
    // The bytes of a whole file's answer wait in its partial file, where a later transfer can go on.
    // While another transfer of the same target has it, this one's body waits in a temporary file
    // of its own.
    slot.partialPath.clear();
    if (request.method == "GET" && request.rangeBegin.empty() && request.rangeEnd.empty()) {
        const std::string partial = partialPathFor(httpTarget(*slot.record, *transfer));
        if (!partialTaken(partial, slot)) {
            transfer->usePartial(partial);
            slot.partialPath = partial;
        }
    }
    transfer->setStallLimit(m_settings.integer(Setting::StallLimit));
    transfer->setSizeLimit(maxFileBytes(m_settings));
    transfer->setWireSink(m_archives->recorderFor(httpTarget(*slot.record, *transfer), request.url));
    if (slot.checkHeader) transfer->onHeaderEnd = [this, transfer] { checkHeaderForSize(transfer); };
    transfer->onData = [this, transfer](std::int64_t, std::int64_t) { DocData(transfer); };
    transfer->onLocation = [this, transfer](std::string location) { LocChange(transfer, location); };
    transfer->onDone = [this, transfer] { reqdone(transfer); };
    return transfer;
}

// A whole file whose partial file holds its first bytes is asked for the rest.
void DownloadEngine::askForTheRest(const ConnectionSlot& slot, HttpRequest& request) const {
    if (request.method != "GET" || !request.rangeBegin.empty() || !request.rangeEnd.empty()) return;
    const std::string partial = partialPathFor(httpTargetOf(*slot.record, request.url));
    // The partial of a transfer still running is not this one's to continue.
    if (partialTaken(partial, slot)) return;
    if (const auto point = resumePointFor(partial, request.url)) {
        request.resumeFrom = point->from;
        request.resumeValidator = point->validator;
    }
}

bool DownloadEngine::partialTaken(const std::string& path, const ConnectionSlot& self) const {
    for (int n = 1; n <= SlotCount; ++n) {
        const ConnectionSlot* other = slotAt(n);
        if (other && other != &self && other->busy && other->partialPath == path) return true;
    }
    return false;
}

// A range counted from the end: begin = length - |from| - |length| (at least 0), end = begin + length.
void DownloadEngine::headDone(HttpTransfer* head, HttpRequest request) {
    ConnectionSlot* slot = slotOf(head);
    if (!slot) {
        head->deleteLater();
        return;
    }
    if (head->wasAborted()) {  // cancelled or replaced while asking for the length
        reqdone(head);
        return;
    }
    const TDownload& record = *slot->record;
    const std::int64_t length = head->announcedLength();
    slot->http = nullptr;
    head->deleteLater();
    if (length > 0) {
        std::int64_t begin =
            std::max<std::int64_t>(0, length - std::llabs(record.RangeFrom) - std::llabs(record.RangeLength));
        std::int64_t end = begin + record.RangeLength;
        if (begin > end) std::swap(begin, end);
        request.rangeBegin = std::to_string(begin);
        request.rangeEnd = std::to_string(end);
    }
    slot->http = makeHttpTransfer(*slot, request);
    slot->http->start();
}

void DownloadEngine::DocData(HttpTransfer* sender) {
    ConnectionSlot* slot = slotOf(sender);
    if (!slot) return;
    slot->state = TransferState::Receiving;
    const std::int64_t received = sender->receivedCount();
    const std::int64_t announced = sender->announcedLength();
    m_observer.slotBytes(slot->number, received);
    if (announced > 0) m_observer.slotProgress(slot->number, static_cast<int>(received * 100 / announced));
    if (announced == -1) {
        m_observer.slotCountText(slot->number, std::to_string(received));
    } else if (received > 0) {
        const std::int64_t remaining = remainingSeconds(received, announced, tickCount() - slot->startTime);
        m_observer.slotCountText(slot->number, std::to_string(received) + " / " + std::to_string(announced) +
                                                   " (" + secondsToHourString(remaining) + "s)");
    }
}

// Modified mode "1": an unchanged size on disk or a small GIF ends the request at its header.
void DownloadEngine::checkHeaderForSize(HttpTransfer* sender) {
    ConnectionSlot* slot = slotOf(sender);
    if (!slot || slot->superseded) return;
    if (sender->statusCode() / 100 == 3 && !sender->location().empty()) return;  // the redirect decides
    slot->startTime = tickCount();
    TDownload& record = *slot->record;
    const std::string directory = directoryPart(record.SavePath);
    const std::string document = sender->documentName();
    std::string name = avoidingAnyOwnName(safeLocalName(document.substr(0, document.find('?')), "document.htm"));
    if (!record.OverwriteExisting) {
        while (pathExists(directory + nextNumberedName(name))) name = nextNumberedName(name);
    }
    const std::int64_t announced = sender->announcedLength();
    const std::int64_t onDisk = sizeOfFile(directory + name);
    const bool unchanged =
        m_settings.boolean(Setting::CheckModified) && onDisk >= 0 && announced >= 0 && announced == onDisk;
    const bool smallGif = !m_settings.boolean(Setting::LittleGIFs) && announced >= 0 &&
                          announced < SmallGifLimit && containsNoCase(name, ".gif");
    if (unchanged || smallGif) {
        record.Status = dsSkipped;
        sender->abort();
    }
}

// The old transfer gives way to a new one in another slot and is aborted; a chain ends after
// MaxRedirects steps as given up.
void DownloadEngine::LocChange(HttpTransfer* sender, const std::string& location) {
    ConnectionSlot* slot = slotOf(sender);
    if (!slot || slot->superseded || slot->givenUp) return;
    TDownload& old = *slot->record;
    const RedirectTarget target = redirectTarget(old.URL, sender->request().url, location);
    if (slot->redirects >= MaxRedirects || target.url.empty()) {
        slot->givenUp = true;
        slot->givenUpCause =
            target.url.empty() ? FailureCause::RedirectWithoutLocation : FailureCause::TooManyRedirects;
        sender->abort();
        return;
    }

    TDownload next = old;
    next.URL = target.url;
    // A login goes only to the server it was given for.
    const bool sameServer =
        asciiLower(getURLServer(target.url)) == asciiLower(getURLServer(sender->request().url));
    next.UserName = sameServer ? sender->request().userName : std::string();
    next.Password = sameServer ? sender->request().password : std::string();
    const LinkLists lists = slot->lists;
    const int n = createdownload(next, lists);
    if (n < 0) {
        slot->givenUp = true;
        slot->givenUpCause = FailureCause::Other;
        sender->abort();
        return;
    }
    old.NoRetry = true;
    TDownload& follower = *record(n);
    follower.NoRetry = !target.merged;
    follower.MustContain = old.MustContain;
    follower.OverwriteExisting = old.OverwriteExisting;
    follower.ModifiedMode = old.ModifiedMode;
    follower.CompareFile = old.CompareFile;
    follower.URL = old.URL;
    slotAt(n)->redirects = slot->redirects + 1;
    slot->superseded = true;
    sender->abort();
}

}  // namespace pagoro
