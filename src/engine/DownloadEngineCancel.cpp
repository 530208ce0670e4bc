// The two buttons of a connection panel: cancel (optionally keeping the link in the to-do list)
// and retry (a new transfer takes over), and putting the waiting lines aside at the end of a run.
// Neither button frees the slot: the aborted transfer's completion does that, so the slot stays
// reserved until it has run.

#include "config/ConfigSettings.h"
#include "engine/DownloadEngine.h"
#include "engine/FtpTransfer.h"
#include "engine/HttpTransfer.h"
#include "engine/TodoRecord.h"

namespace pagoro {

namespace {

bool isRunning(const CurlTransfer* transfer) {
    return transfer && transfer->isRunning() && !transfer->wasAborted();
}

}  // namespace

void DownloadEngine::putQueueAside() {
    for (std::string& line : DownloadQueue) {
        TodoList.push_back(std::move(line));
        ++TodoCount;
        --TotalCount;
    }
    DownloadQueue.clear();
    updatetitle();
}

void DownloadEngine::canceldownload(int n) { canceldownload(n, m_settings.boolean(Setting::SaveAborteds)); }

void DownloadEngine::canceldownload(int n, bool putAside) {
    m_observer.slotButtonsEnabled(n, false, false);
    ConnectionSlot* slot = slotAt(n);
    if (!slot || !slot->busy || slot->superseded || !isRunning(slot->http)) return;
    TDownload& record = *slot->record;
    if (putAside) {
        TodoList.push_back(httpTodoRecord(record));
        slot->putAside = true;
        ++TodoCount;
        --TotalCount;
        --DoneCount;  // the completion that follows counts it again
        panelfree(n);
    }
    record.Status = dsCancelled;
    slot->http->abort();  // also ends a running name lookup
    updatetitle();
}

void DownloadEngine::retrydownload(int n) {
    m_observer.slotButtonsEnabled(n, false, false);
    ConnectionSlot* slot = slotAt(n);
    if (!slot || !slot->record || !slot->ftpAddress.empty()) return;
    const bool running = slot->busy && !slot->superseded && isRunning(slot->http);
    if (slot->busy && !running) return;  // its completion is on the way and decides
    // A finished slot only left its panel: it goes first, so that the new transfer may take the number.
    if (!running) panelfree(n);

    TDownload again = *slot->record;
    if (running) {
        again.UserName = slot->http->request().userName;
        again.Password = slot->http->request().password;
    }
    const LinkLists lists = slot->lists;
    if (ConnectionSlot* started = slotAt(createdownload(again, lists))) {
        started->record->MustContain = again.MustContain;
        started->record->OverwriteExisting = again.OverwriteExisting;
        started->record->CompareFile = again.CompareFile;
    }
    if (running) {
        slot->record->Status = dsReplaced;
        slot->superseded = true;
        slot->http->abort();
    }
}

void DownloadEngine::FTPcanceldownload(int n) { FTPcanceldownload(n, m_settings.boolean(Setting::SaveAborteds)); }

void DownloadEngine::FTPcanceldownload(int n, bool putAside) {
    m_observer.slotButtonsEnabled(n, false, false);
    ConnectionSlot* slot = slotAt(n);
    if (!slot || !slot->busy || slot->superseded || !slot->ftp) return;
    TDownload& record = *slot->record;
    if (putAside) {
        TodoList.push_back(ftpTodoRecord(slot->ftpAddress, record));
        slot->putAside = true;
        ++TodoCount;
        --TotalCount;
        --DoneCount;  // as for HTTP: the completion counts it again
        updatetitle();
    }
    record.Status = dsCancelled;
    if (slot->state == TransferState::Retry) {  // waiting for the rest time: nothing runs any more
        ++DoneCount;
        setColour(*slot, PanelColour::Teal);
        finishFtp(*slot, TransferResult::Cancelled, slot->ftp->request().localFile);
        return;
    }
    slot->ftp->abort();
}

void DownloadEngine::FTPretrydownload(int n) {
    m_observer.slotButtonsEnabled(n, false, false);
    ConnectionSlot* slot = slotAt(n);
    if (!slot || !slot->record || slot->ftpAddress.empty()) return;
    const bool running = slot->busy && !slot->superseded && slot->ftp;
    if (slot->busy && !running) return;
    if (!running) panelfree(n);

    const TDownload& old = *slot->record;
    TDownload again;
    again.URL = slot->ftpAddress;
    again.Referer = old.Referer;
    again.ModifiedMode = old.ModifiedMode;
    again.UserName = slot->ftpUser;
    again.Password = slot->ftpPassword;
    again.RangeFrom = old.RangeFrom;
    again.RangeLength = old.RangeLength;
    again.RangeFromEnd = old.RangeFromEnd;
    again.SavePath = old.SavePath;
    again.LinkLevel = old.LinkLevel;
    again.WithThumbs = old.WithThumbs;
    again.Retries = old.Retries;
    const LinkLists lists = slot->lists;
    const bool overwrite = old.OverwriteExisting;
    const std::string compareFile = old.CompareFile;
    if (ConnectionSlot* started = slotAt(createdownload(again, lists))) {
        started->record->OverwriteExisting = overwrite;
        started->record->CompareFile = compareFile;
    }
    if (!running) return;
    slot->record->Status = dsReplaced;
    slot->superseded = true;
    if (slot->state == TransferState::Retry)
        finishFtp(*slot, TransferResult::Failed, slot->ftp->request().localFile);
    else
        slot->ftp->abort();
}

}  // namespace pagoro
