#include "ui/PageLoadingBox.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "config/ConfigSettings.h"
#include "engine/CurlMulti.h"
#include "engine/HttpTransfer.h"
#include "engine/RedirectTarget.h"
#include "engine/UserAgent.h"
#include "import/PageSaving.h"
#include "platform/Dialogs.h"
#include "text/StringHelpers.h"
#include "ui/DialogTexts.h"

namespace pagoro {

namespace {

namespace dt = texts::dialogs;

constexpr int BoxWidth = 261;
constexpr int BoxHeight = 56;
// Redirects are followed as far as a transfer of the engine would follow them.
constexpr int MaxRedirects = 20;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// The callbacks hold this by reference although it lives on the stack of loadStreamFromNet, so
// that function must not return before finished is set.
struct PageLoadingBox::Outcome {
    QEventLoop loop;
    bool finished = false;
    bool received = false;
    bool aborted = false;   // by the user: nothing to report
    bool tooLarge = false;  // passed MaxScanSize: a page it is not
    std::string body;
    std::string reason;
};

PageLoadingBox::PageLoadingBox(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs) {
    setObjectName("PageLoadingBox");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    m_label1 = new QLabel(this);
    m_label1->setObjectName("Label1");
    // With its size hint ignored, a long address is clipped instead of widening the box.
    m_label1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_label1);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    m_progressBar1 = new QProgressBar(this);
    m_progressBar1->setObjectName("ProgressBar1");
    m_progressBar1->setRange(0, 100);
    m_progressBar1->setTextVisible(false);
    m_progressBar1->setFixedHeight(14);
    row->addWidget(m_progressBar1, 1);
    m_label2 = new QLabel(this);
    m_label2->setObjectName("Label2");
    m_label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_label2);
    m_cancelButton = new QToolButton(this);
    m_cancelButton->setObjectName("cancelButton");
    m_cancelButton->setAutoRaise(true);
    m_cancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    m_cancelButton->setFixedSize(20, 20);
    connect(m_cancelButton, &QToolButton::clicked, this, [this] { cancelButtonClick(); });
    row->addWidget(m_cancelButton);
    layout->addLayout(row);
    resize(BoxWidth, BoxHeight);
    // Needs the label and the button, so it comes after both are created.
    LanguageCaptions(m_language);
}

// Members are destroyed before the QObject base deletes its children, so without the explicit
// delete m_multi would go while a transfer still used it.
PageLoadingBox::~PageLoadingBox() {
    // The transfers are children of the box and go with it, before the multi handle they run on.
    delete m_transfer;
    m_transfer = nullptr;
}

void PageLoadingBox::LanguageCaptions(char language) {
    m_language = language;
    setWindowTitle(qs(pick(dt::LoadingCaption, language)));
    // During a fetch this label holds the byte count, which a language change must not overwrite.
    if (!isLoading()) m_label2->setText(qs(pick(dt::Connecting, language)));
    m_cancelButton->setToolTip(qs(pick(dt::CancelLoadingHint, language)));
}

// Counts and cuts in code points, not bytes, so no UTF-8 sequence is split. A title of 50
// characters loses its 28th to 38th and comes out with 27 + 5 + 12 = 44.
std::string PageLoadingBox::shownTitle(std::string_view title) {
    const std::u32string text =
        QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())).toStdU32String();
    if (text.size() <= 42) return std::string(title);
    const std::u32string shown = text.substr(0, 27) + U" ... " + text.substr(text.size() - 12);
    return QString::fromStdU32String(shown).toStdString();
}

bool PageLoadingBox::loadStreamFromNet(const std::string& address, const std::string& referrer,
                                       const std::string& title, std::string& target) {
    // The nested loop below still delivers user input, so a second call can arrive while the first
    // waits; it gets false without a message.
    if (m_transfer) return false;  // one page at a time
    if (!m_multi) m_multi = std::make_unique<CurlMulti>();

    m_cancelButton->setEnabled(true);
    m_progressBar1->setValue(0);
    m_label1->setText(qs(address));
    m_label2->setText(qs(pick(dt::Connecting, m_language)));
    if (!title.empty()) setWindowTitle(qs(shownTitle(title)));
    place();
    show();

    Outcome outcome;
    startRequest(address, address, referrer, 0, outcome);
    // A request may already have finished inside startRequest. Quitting a loop that is not yet
    // running has no effect, so exec() would then wait for ever.
    if (!outcome.finished) outcome.loop.exec();
    hide();

    if (outcome.received) {
        setWindowTitle(QString());
        target = std::move(outcome.body);
        return true;
    }
    if (!outcome.aborted) {
        if (bringToFront) bringToFront();
        m_dialogs.ShowMessageDialog(pick(dt::CouldNotGetFile, m_language, {address, outcome.reason}),
                                    MessageKind::Warning, m_language, mbOK);
    }
    return false;
}

void PageLoadingBox::startRequest(const std::string& url, const std::string& firstURL,
                                  const std::string& referrer, int redirects, Outcome& outcome) {
    HttpRequest request;
    request.url = url;
    request.referer = referrer;
    request.http10 = m_settings && m_settings->boolean(Setting::Http10);
    if (m_settings) request.caCertificates = m_settings->text(Setting::CACertificates);
    if (m_settings) request.userAgent = userAgentFor(*m_settings);
    if (m_settings) request.cookieFile = m_settings->text(Setting::CookieFile);
    if (m_settings && m_settings->boolean(Setting::Proxies)) {
        request.proxyHost = m_settings->text(Setting::HTTPProxy);
        request.proxyPort = m_settings->text(Setting::HTTPProxyPort);
    }
    auto* transfer = new HttpTransfer(*m_multi, std::move(request), this);
    m_transfer = transfer;
    // The page is held in memory and scanned whole: a server that never ends it, or never sends
    // another byte, must not keep the box open for ever.
    const std::int64_t largest =
        m_settings ? largestScannedPage(*m_settings) : std::int64_t{64} * 1024 * 1024;
    if (m_settings) transfer->setStallLimit(m_settings->integer(Setting::StallLimit));
    transfer->onData = [this, transfer, largest, &outcome](std::int64_t received, std::int64_t announced) {
        if (received > largest && !outcome.tooLarge) {
            outcome.tooLarge = true;
            outcome.reason = "more than " + std::to_string(largest / (1024 * 1024)) + " MB";
            transfer->abort();
            return;
        }
        showReceived(received, announced);
    };
    transfer->onDone = [this, transfer, firstURL, referrer, redirects, &outcome] {
        m_transfer = nullptr;
        transfer->deleteLater();
        const auto finish = [&outcome] {
            outcome.finished = true;
            outcome.loop.quit();
        };
        if (outcome.tooLarge) return finish();
        if (transfer->wasAborted() || !transfer->errorText().empty()) {
            outcome.aborted = transfer->wasAborted() && !transfer->stalled();
            outcome.reason = transfer->errorText();
            return finish();
        }
        const int status = transfer->statusCode();
        if (status >= 300 && status < 400 && !transfer->location().empty()) {
            const RedirectTarget next =
                redirectTarget(firstURL, transfer->request().url, transfer->location());
            if (redirects >= MaxRedirects || next.url.empty() ||
                !(startsWithNoCase(next.url, "http://") || startsWithNoCase(next.url, "https://"))) {
                outcome.reason = "HTTP " + std::to_string(status) + " -> " + transfer->location();
                return finish();
            }
            return startRequest(next.url, firstURL, referrer, redirects + 1, outcome);
        }
        if (status >= 200 && status < 300) {
            outcome.received = true;
            outcome.body = transfer->body();
        } else {
            outcome.reason = "HTTP " + std::to_string(status);
        }
        finish();
    };
    transfer->start();
}

void PageLoadingBox::showReceived(std::int64_t received, std::int64_t announced) {
    // Without an announced length there is no percentage, so the bar stays as it is.
    if (announced < 1) {
        m_label2->setText(QString::number(received) + " Bytes");
        return;
    }
    m_label2->setText(QString::number(received) + " / " + QString::number(announced) + " Bytes");
    // 512 of 2048 bytes give 25; the cap holds the bar at 100 when more arrives than was
    // announced.
    m_progressBar1->setValue(static_cast<int>(std::min<std::int64_t>(received * 100 / announced, 100)));
}

void PageLoadingBox::cancelButtonClick() {
    if (m_transfer) m_transfer->abort();
}

void PageLoadingBox::closeEvent(QCloseEvent* event) {
    cancelButtonClick();
    QDialog::closeEvent(event);
}

// Hiding the box does not end the loop in loadStreamFromNet; the abort does, through onDone.
void PageLoadingBox::reject() {
    cancelButtonClick();
    QDialog::reject();
}

void PageLoadingBox::place() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 800, 600);
    if (!m_mainWindow) {
        resize(BoxWidth, BoxHeight);
        move(area.center() - QPoint(BoxWidth / 2, BoxHeight / 2));
        return;
    }
    // Directly below the main window and as wide as it, but never below the screen's edge.
    const QRect main = m_mainWindow->frameGeometry();
    resize(main.width(), BoxHeight);
    // On a screen 1080 high, a window from 100 to 700 puts the box at 700; one reaching 1080 puts
    // it at 1080 - 56 = 1024, over the window's lower edge.
    move(std::max(main.left(), 0), std::min(main.top() + main.height(), area.height() - BoxHeight));
}

}  // namespace pagoro
