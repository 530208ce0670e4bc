#pragma once
// One page drawn in a tab of the run's browser: a tab of its own (Target.createTarget, attached
// with flatten), the import's login added to the requests of the page's own server only (the Fetch
// domain, so no other server sees it), the page loaded with its referrer, and then waited on until
// it has loaded, none of its fetches waits and no request of the tab has been pending for 500 ms,
// at most the wait the request allows (see check()). The drawn document is then taken in the tab
// itself: open shadow roots are flattened into their hosts; inline scripts, inline event handlers
// (on...=) and a <base> that scripts set are removed (addresses a set base bent are written out
// whole before it goes); a script file's element becomes one of a type no browser runs (so the
// copy still names and saves the file); what the tab fetched that the document does not name is
// listed in it for the copy (a blob: address a script made gets its source back, a font a script
// made gets a rule); the document's outer HTML with its doctype comes back, with the addresses of
// the pictures, fonts and stylesheets the tab fetched. The tab is closed in every case.

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <set>

#include "engine/PageRendering.h"
#include "render/DevToolsConnection.h"

namespace pagoro {

class PageRenderer : public QObject {
public:
    static constexpr int QuietMs = 500;
    static constexpr int LongQuietMs = 2000;
    // The window the page is drawn in.
    static constexpr int WindowWidth = 1280, WindowHeight = 900;

    PageRenderer(DevToolsConnection& browser, RenderRequest request, std::function<void(RenderResult)> finished);
    ~PageRenderer() override;

    void start();
    // Ends now with Stopped; the tab is closed.
    void stop();
    // Ends without telling anyone; the tab is closed.
    void abandon();

private:
    void attached(const QString& session);
    void navigate(const QString& session);
    void event(const QString& method, const QJsonObject& params);
    void check();
    void takeDocument();
    void end(RenderResult result);

    DevToolsConnection& m_browser;
    RenderRequest m_request;
    std::function<void(RenderResult)> m_finished;
    QString m_target, m_session, m_origin;
    bool m_taking = false, m_probing = false, m_ended = false;
    std::set<QString> m_pending, m_endedRequests, m_documents;
    std::vector<std::string> m_fetched;
    QJsonArray m_fetchedKinds;  // the same, each with its kind, for the document's taking
    QElapsedTimer m_quietSince;
    QTimer m_check, m_deadline;
};

}  // namespace pagoro
