#pragma once
// One of the engine's 50 numbered connection slots. A busy slot owns the record of its transfer,
// the transfer itself and the three link lists that travel with a page; the lists and the record
// stay with the slot after the transfer until the slot is used again.

#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>

#include "import/LinkLists.h"
#include "engine/TransferOutcome.h"
#include "import/TDownload.h"

namespace pagoro {

class FtpTransfer;
class HttpTransfer;

// The life of the slot's transfer. Retry: the transfer failed and a new one follows (for FTP,
// after the rest time, during which the slot stays busy).
enum class TransferState { Idle, Connecting, Receiving, Retry, Done, GivenUp };

struct ConnectionSlot {
    explicit ConnectionSlot(int n) : number(n) {}

    const int number;
    TransferState state = TransferState::Idle;
    // From createdownload until the completion has run; only a slot that is not busy is taken.
    bool busy = false;
    // The panel is shown; a cancel that keeps the transfer for later removes it before the end.
    bool panelShown = false;

    std::unique_ptr<TDownload> record;
    LinkLists lists;
    std::int64_t startTime = 0;  // tickCount() when the transfer started or its header arrived

    // Exactly one of them while busy (owned by the engine, deleted later once done).
    HttpTransfer* http = nullptr;
    FtpTransfer* ftp = nullptr;

    // Cancelled into the to-do list: the completion reports it as put aside.
    bool putAside = false;
    // The partial file the slot's transfer writes to ("name.part"; empty: none), so that no other
    // transfer of the same target continues or empties it meanwhile.
    std::string partialPath;

    // The server the slot's transfer counts against (ServerPace), until its connection is free.
    std::string paceServer;
    int redirects = 0;         // redirects that led to this transfer
    bool checkHeader = false;  // the header check of modified mode "1" is installed
    bool superseded = false;   // a redirect target or a manual retry took over: neither retried nor counted
    bool givenUp = false;      // ends as given up: a redirect chain too long, an address not for HTTP
    FailureCause givenUpCause = FailureCause::None;  // why, for the report

    // FTP: the address as fetched (for retries and the to-do list) and the login before any proxy.
    std::string ftpAddress, ftpUser, ftpPassword;
    bool ftpListing = false;
    std::string ftpResult;  // the result text of the last FTP request, the reason of a failure
    std::string ftpResultKind;  // its kind, when it is one of the engine's own reasons
    std::unique_ptr<QTimer> restTimer;  // the rest time before an FTP retry
    int restSeconds = 0;
};

}  // namespace pagoro
