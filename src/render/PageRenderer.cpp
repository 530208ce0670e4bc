#include "render/PageRenderer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUrl>

namespace pagoro {

namespace {

constexpr int CheckMs = 100;

// Run in the settled tab: what would rebuild or erase the page offline goes, and the document is
// serialized. keepBase: the page came with a <base> of its own; fetched: what the tab fetched while
// drawing, [{url, type}].
QString takingScript(bool keepBase, const QJsonArray& fetched) {
    return QStringLiteral(R"((function (keepBase, fetched) {
  var d = document;
  // A picture a script fetched and shows through a blob: address (gone offline) gets the address
  // it came from back, so the copy saves it.
  var blobs = window.__pagoroBlobs || {};
  d.querySelectorAll('[src^="blob:"],[href^="blob:"],[poster^="blob:"]').forEach(function (e) {
    ['src', 'href', 'poster'].forEach(function (name) {
      var v = e.getAttribute(name);
      if (v && blobs[v]) e.setAttribute(name, blobs[v]);
    });
  });
  d.querySelectorAll('[style*="blob:"]').forEach(function (e) {
    e.setAttribute('style', e.getAttribute('style').replace(/blob:[^'")\s]+/g, function (v) { return blobs[v] || v; }));
  });
  // Open shadow roots are not in the markup: each host takes its shadow's content, its slots
  // filled with what was assigned to them (inner hosts first).
  function flatten(root) {
    Array.prototype.slice.call(root.querySelectorAll('*')).forEach(function (host) {
      var shadow = host.shadowRoot;
      if (!shadow) return;
      flatten(shadow);
      shadow.querySelectorAll('slot').forEach(function (slot) {
        var assigned = slot.assignedNodes({flatten: true});
        var nodes = assigned.length ? assigned : Array.prototype.slice.call(slot.childNodes);
        var filled = d.createDocumentFragment();
        nodes.forEach(function (n) { filled.appendChild(n.cloneNode(true)); });
        slot.replaceWith(filled);
      });
      var content = d.createDocumentFragment();
      Array.prototype.slice.call(shadow.childNodes).forEach(function (n) { content.appendChild(n.cloneNode(true)); });
      while (host.firstChild) host.removeChild(host.firstChild);
      host.appendChild(content);
    });
  }
  try { flatten(d); } catch (x) {}
  // A script file stays named by the copy, as a script no browser runs or fetches.
  d.querySelectorAll('script').forEach(function (s) {
    if (!s.hasAttribute('src')) return s.remove();
    var kept = d.createElement('script');
    kept.setAttribute('type', 'text/x-pagoro-saved-script');
    var src = s.getAttribute('src');
    // Fetched before the base a script set, so against the page's own address.
    if (!keepBase && d.querySelector('base')) try { src = new URL(src, d.URL).href; } catch (x) {}
    kept.setAttribute('src', src);
    s.replaceWith(kept);
  });
  if (!keepBase) {
    var bases = d.querySelectorAll('base');
    if (bases.length) {
      d.querySelectorAll('[href],[src]').forEach(function (e) {
        if (e.tagName == 'BASE') return;
        ['href', 'src'].forEach(function (name) {
          var v = e.getAttribute(name);
          if (!v || v.charAt(0) == '#' || /^(javascript|data|mailto|blob):/i.test(v)) return;
          try { e.setAttribute(name, new URL(v, d.baseURI).href); } catch (x) {}
        });
      });
      bases.forEach(function (b) { b.remove(); });
    }
  }
  // Rules a script put into a style sheet (insertRule, adopted sheets) are not in the markup:
  // they are written out, so the copy keeps its look.
  d.querySelectorAll('style').forEach(function (style) {
    try {
      var rules = style.sheet && style.sheet.cssRules;
      if (rules && rules.length && !style.textContent.trim())
        style.textContent = Array.prototype.map.call(rules, function (r) { return r.cssText; }).join('\n');
    } catch (x) {}
  });
  (d.adoptedStyleSheets || []).forEach(function (sheet) {
    var style = d.createElement('style');
    style.textContent = Array.prototype.map.call(sheet.cssRules, function (r) { return r.cssText; }).join('\n');
    d.head.appendChild(style);
  });
  // Fonts a script made (FontFace) are in no style sheet: each one in use is written as a rule.
  var faces = (window.__pagoroFaces || []).filter(function (f) {
    return f.face.status == 'loaded' && d.fonts && d.fonts.has && d.fonts.has(f.face);
  });
  if (faces.length) {
    var quoted = function (v) { return '"' + String(v).replace(/["\\]/g, '\\$&') + '"'; };
    var style = d.createElement('style');
    style.textContent = faces.map(function (f) {
      var rule = '@font-face { font-family: ' + quoted(f.family) + '; src: ' + f.source + ';';
      ['style', 'weight', 'stretch', 'unicodeRange', 'display'].forEach(function (name) {
        var v = f.descriptors[name];
        if (v) rule += ' ' + name.replace(/[A-Z]/g, function (c) { return '-' + c.toLowerCase(); }) + ': ' + v + ';';
      });
      return rule + ' }';
    }).join('\n');
    (d.head || d.documentElement).appendChild(style);
  }
  d.querySelectorAll('*').forEach(function (e) {
    Array.prototype.slice.call(e.attributes).forEach(function (a) {
      if (/^on/i.test(a.name)) e.removeAttribute(a.name);
    });
  });
  // What the tab fetched that nothing in the document or its style sheets names (a picture a
  // script preloaded, a font loaded by a script) is listed in a template, which no browser loads
  // but the copy saves as the page's own.
  var known = {};
  var know = function (v, base) { try { known[new URL(v.trim(), base).href.split('#')[0]] = 1; } catch (x) {} };
  var cssAddresses = function (text, base) {
    var found = /url\(\s*(['"]?)([^'")]*)\1\s*\)|@import\s+(['"])([^'"]*)\3/g, m;
    while ((m = found.exec(text))) know(m[2] || m[4] || '', base);
  };
  d.querySelectorAll('*').forEach(function (e) {
    ['src', 'href', 'poster', 'data', 'xlink:href'].forEach(function (name) {
      var v = e.getAttribute(name);
      if (v) know(v, d.baseURI);
    });
    ['srcset', 'imagesrcset'].forEach(function (name) {
      var v = e.getAttribute(name);
      if (v) v.split(',').forEach(function (c) { know(c.trim().split(/\s+/)[0], d.baseURI); });
    });
    if (e.hasAttribute('style')) cssAddresses(e.getAttribute('style'), d.baseURI);
    if (e.tagName == 'STYLE') cssAddresses(e.textContent, d.baseURI);
  });
  var sheetAddresses = function (sheet, depth) {
    if (depth > 8) return;
    try {
      Array.prototype.forEach.call(sheet.cssRules, function (r) {
        cssAddresses(r.cssText, sheet.href || d.baseURI);
        if (r.styleSheet) sheetAddresses(r.styleSheet, depth + 1);
      });
    } catch (x) {}
  };
  Array.prototype.forEach.call(d.styleSheets, function (sheet) { sheetAddresses(sheet, 0); });
  var unnamed = fetched.filter(function (f) { return /^https?:/i.test(f.url) && !known[f.url.split('#')[0]]; });
  if (unnamed.length) {
    var list = d.createElement('template');
    list.setAttribute('data-pagoro', 'fetched');
    unnamed.forEach(function (f) {
      var link = d.createElement('link');
      link.setAttribute('rel', 'preload');
      link.setAttribute('as', f.type == 'Font' ? 'font' : f.type == 'Stylesheet' ? 'style' : 'image');
      link.setAttribute('href', f.url);
      list.content.appendChild(link);
    });
    (d.body || d.documentElement).appendChild(list);
  }
  // The document comes back as UTF-8, whatever the page was sent in: it says so.
  d.querySelectorAll('meta[charset], meta[http-equiv]').forEach(function (m) {
    if (m.hasAttribute('charset') || /^content-type$/i.test(m.getAttribute('http-equiv'))) m.remove();
  });
  var charset = d.createElement('meta');
  charset.setAttribute('charset', 'utf-8');
  if (d.head) d.head.insertBefore(charset, d.head.firstChild);
  // A link to a route of this page ("#/docs/api", "#!/pet/add") names a view of its own; it is
  // written as the bare fragment, and the view is listed.
  var routes = [], page = d.URL.split('#')[0];
  d.querySelectorAll('a[href], area[href]').forEach(function (a) {
    var target;
    try { target = new URL(a.getAttribute('href'), d.baseURI); } catch (x) { return; }
    var route = target.hash.substring(1);
    if (target.href.split('#')[0] != page || !/^[\/!]/.test(route)) return;
    a.setAttribute('href', '#' + route);
    if (routes.indexOf(route) < 0) routes.push(route);
  });
  var type = d.doctype ? new XMLSerializer().serializeToString(d.doctype) + '\n' : '';
  return {html: type + d.documentElement.outerHTML, routes: routes};
})()") + (keepBase ? QStringLiteral("true, ") : QStringLiteral("false, ")) +
           QString::fromUtf8(QJsonDocument(fetched).toJson(QJsonDocument::Compact)) + QStringLiteral(")");
}

// Put into every document of the tab before its own scripts: counts the page's fetch and
// XMLHttpRequest calls still waiting, the requests that draw the page.
const QString TrackerScript = QStringLiteral(R"((function () {
  var w = window;
  w.__pagoroPending = 0;
  if (w.fetch) {
    var fetch = w.fetch;
    w.fetch = function () {
      ++w.__pagoroPending;
      var done = function () { --w.__pagoroPending; };
      var answer = fetch.apply(this, arguments);
      answer.then(done, done);
      return answer;
    };
  }
  var send = XMLHttpRequest.prototype.send;
  XMLHttpRequest.prototype.send = function () {
    ++w.__pagoroPending;
    this.addEventListener('loadend', function () { --w.__pagoroPending; });
    this.addEventListener('load', function () {
      if (this.responseType == 'blob' && this.response) sources.set(this.response, this.responseURL);
    });
    return send.apply(this, arguments);
  };
  // Which address a blob came from, and so a blob: address made of it.
  var sources = new WeakMap();
  w.__pagoroBlobs = {};
  if (w.Response) {
    var blob = Response.prototype.blob;
    Response.prototype.blob = function () {
      var from = this.url;
      return blob.apply(this, arguments).then(function (b) { if (from) sources.set(b, from); return b; });
    };
  }
  var objectAddress = URL.createObjectURL;
  URL.createObjectURL = function (object) {
    var address = objectAddress.apply(this, arguments);
    try { if (sources.has(object)) w.__pagoroBlobs[address] = sources.get(object); } catch (x) {}
    return address;
  };
  // The sources of the fonts a script makes, which no style sheet holds.
  w.__pagoroFaces = [];
  if (w.FontFace) {
    var Face = w.FontFace;
    var Made = function FontFace(family, source, descriptors) {
      var face = new Face(family, source, descriptors);
      if (typeof source == 'string') w.__pagoroFaces.push({face: face, family: family, source: source, descriptors: descriptors || {}});
      return face;
    };
    Made.prototype = Face.prototype;
    w.FontFace = Made;
  }
})())");

// Whether the document has loaded, none of its fetches waits and nothing moves that will stop (an
// opening tree, a menu sliding in: taken midway, they would stay half open): no animation of the
// page with an end is running, nor one of jQuery's.
const QString ProbeScript = QStringLiteral(R"((function () {
  if (document.readyState != 'complete' || window.__pagoroPending > 0) return false;
  try {
    if (window.jQuery && jQuery.timers && jQuery.timers.length) return false;
    if (document.getAnimations && document.getAnimations().some(function (a) {
          return a.playState == 'running' && a.effect && isFinite(a.effect.getComputedTiming().endTime);
        })) return false;
  } catch (x) {}
  return true;
})())");

QString originOf(const QString& url) {
    const QUrl parsed(url);
    QString origin = parsed.scheme() + QStringLiteral("://") + parsed.host();
    if (parsed.port() != -1) origin += QLatin1Char(':') + QString::number(parsed.port());
    return origin;
}

}  // namespace

PageRenderer::PageRenderer(DevToolsConnection& browser, RenderRequest request,
                           std::function<void(RenderResult)> finished)
    : m_browser(browser), m_request(std::move(request)), m_finished(std::move(finished)) {
    m_origin = originOf(QString::fromStdString(m_request.url));
    m_check.setInterval(CheckMs);
    connect(&m_check, &QTimer::timeout, this, [this] { check(); });
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        RenderResult result;
        result.status = RenderResult::Status::TimedOut;

        end(std::move(result));
    });
}

PageRenderer::~PageRenderer() { abandon(); }

void PageRenderer::start() {
    m_deadline.start(m_request.waitSeconds * 1000);
    // Answers may come after this tab was given up (and deleted): a tab made meanwhile is closed.
    QPointer<PageRenderer> self(this);
    DevToolsConnection* browser = &m_browser;
    // In the user's running browser the tab stays behind the one they look at.
    m_browser.send(QStringLiteral("Target.createTarget"),
                   {{QStringLiteral("url"), QStringLiteral("about:blank")}, {QStringLiteral("background"), true}}, {},
                   [self, browser](const QJsonObject& result, const QString& error) {
                       const QString target = result.value(QStringLiteral("targetId")).toString();
                       if (!self || self->m_ended) {
                           if (!target.isEmpty())
                               browser->send(QStringLiteral("Target.closeTarget"),
                                             {{QStringLiteral("targetId"), target}}, {}, nullptr);
                           return;
                       }
                       self->m_target = target;
                       if (!error.isEmpty() || target.isEmpty()) {
                           RenderResult failed;
                           failed.detail = error.toStdString();
                           return self->end(std::move(failed));
                       }
                       browser->send(QStringLiteral("Target.attachToTarget"),
                                     {{QStringLiteral("targetId"), target}, {QStringLiteral("flatten"), true}}, {},
                                     [self](const QJsonObject& attached, const QString& attachError) {
                                         if (!self || self->m_ended) return;
                                         const QString session = attached.value(QStringLiteral("sessionId")).toString();
                                         if (!attachError.isEmpty() || session.isEmpty()) {
                                             RenderResult failed;
                                             failed.detail = attachError.toStdString();
                                             return self->end(std::move(failed));
                                         }
                                         self->attached(session);
                                     });
                   });
}

void PageRenderer::attached(const QString& session) {
    m_session = session;
    m_browser.listen(session, [this](const QString& method, const QJsonObject& params) { event(method, params); });
    m_browser.send(QStringLiteral("Page.enable"), {}, session, nullptr);
    m_browser.send(QStringLiteral("Network.enable"), {}, session, nullptr);
    // A desktop's window, whatever the browser's: what a script sizes to the window keeps this
    // size in the copy.
    m_browser.send(QStringLiteral("Emulation.setDeviceMetricsOverride"),
                   {{QStringLiteral("width"), WindowWidth}, {QStringLiteral("height"), WindowHeight},
                    {QStringLiteral("deviceScaleFactor"), 1}, {QStringLiteral("mobile"), false}},
                   session, nullptr);
    // The page is asked for once the tracker is in place, so its first script is counted too.
    QPointer<PageRenderer> self(this);
    m_browser.send(QStringLiteral("Page.addScriptToEvaluateOnNewDocument"), {{QStringLiteral("source"), TrackerScript}},
                   session, [this, self, session](const QJsonObject&, const QString&) {
                       if (self && !m_ended) navigate(session);
                   });
}

void PageRenderer::navigate(const QString& session) {
    if (!m_request.authorization.empty()) {
        // Only the requests of the page's own server are paused, to add the login.
        QJsonArray patterns{QJsonObject{{QStringLiteral("urlPattern"), m_origin + QStringLiteral("/*")},
                                        {QStringLiteral("requestStage"), QStringLiteral("Request")}}};
        m_browser.send(QStringLiteral("Fetch.enable"), {{QStringLiteral("patterns"), patterns}}, session, nullptr);
    }
    QJsonObject target{{QStringLiteral("url"), QString::fromStdString(m_request.url)}};
    if (!m_request.referer.empty()) target.insert(QStringLiteral("referrer"), QString::fromStdString(m_request.referer));
    QPointer<PageRenderer> self(this);
    m_browser.send(QStringLiteral("Page.navigate"), target, session, [this, self](const QJsonObject& result, const QString& error) {
        if (!self || m_ended) return;
        const QString failure = error.isEmpty() ? result.value(QStringLiteral("errorText")).toString() : error;
        if (!failure.isEmpty()) {
            RenderResult failed;
            failed.detail = failure.toStdString();
            return end(std::move(failed));
        }
        m_quietSince.start();
        m_check.start();
    });
}

void PageRenderer::event(const QString& method, const QJsonObject& params) {
    if (m_ended) return;
    if (method.isEmpty() || method == QLatin1String("Inspector.targetCrashed") ||
        method == QLatin1String("Inspector.detached")) {
        RenderResult crashed;
        crashed.status = RenderResult::Status::Crashed;
        return end(std::move(crashed));
    }
    const QString id = params.value(QStringLiteral("requestId")).toString();
    if (method == QLatin1String("Network.requestWillBeSent")) {
        // The events of a request may come out of order (the browser and the page's process send
        // them): one that ended already is not pending.
        if (!m_endedRequests.count(id)) m_pending.insert(id);
        if (params.value(QStringLiteral("type")).toString() == QLatin1String("Document")) m_documents.insert(id);
    } else if (method == QLatin1String("Network.loadingFinished") || method == QLatin1String("Network.loadingFailed")) {
        m_endedRequests.insert(id);
        if (m_pending.erase(id)) m_quietSince.start();
    } else if (method == QLatin1String("Network.responseReceived")) {
        const QString type = params.value(QStringLiteral("type")).toString();
        const QJsonObject response = params.value(QStringLiteral("response")).toObject();
        const int status = response.value(QStringLiteral("status")).toInt();
        if ((type == QLatin1String("Image") || type == QLatin1String("Font") || type == QLatin1String("Stylesheet")) &&
            status >= 200 && status < 300) {
            const QString url = response.value(QStringLiteral("url")).toString();
            m_fetched.push_back(url.toStdString());
            m_fetchedKinds.append(QJsonObject{{QStringLiteral("url"), url}, {QStringLiteral("type"), type}});
        }
    } else if (method == QLatin1String("Page.loadEventFired")) {
        // A loaded page has its documents, whatever their own events said.
        for (const QString& document : m_documents) m_pending.erase(document);
        m_quietSince.start();
    } else if (method == QLatin1String("Fetch.requestPaused")) {
        QJsonObject headers = params.value(QStringLiteral("request")).toObject().value(QStringLiteral("headers")).toObject();
        QJsonArray entries;
        for (auto it = headers.begin(); it != headers.end(); ++it)
            if (it.key().compare(QLatin1String("Authorization"), Qt::CaseInsensitive) != 0)
                entries.append(QJsonObject{{QStringLiteral("name"), it.key()}, {QStringLiteral("value"), it.value()}});
        const QString url = params.value(QStringLiteral("request")).toObject().value(QStringLiteral("url")).toString();
        // The pattern matched; the origin is checked again before the login goes out.
        if (originOf(url) == m_origin)
            entries.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("Authorization")},
                                       {QStringLiteral("value"), QString::fromStdString(m_request.authorization)}});
        m_browser.send(QStringLiteral("Fetch.continueRequest"),
                       {{QStringLiteral("requestId"), id}, {QStringLiteral("headers"), entries}}, m_session, nullptr);
    }
}

// Settled: the page says it has loaded and waits for none of its fetches, and the tab's network has
// been quiet for QuietMs with nothing pending. The events of the network domain are not always
// complete (a request's end may be missing): after LongQuietMs of quiet the page's own word counts.
void PageRenderer::check() {
    if (m_ended || m_taking || m_probing || m_quietSince.elapsed() < QuietMs) return;
    if (!m_pending.empty() && m_quietSince.elapsed() < LongQuietMs) return;
    m_probing = true;
    m_browser.send(QStringLiteral("Runtime.evaluate"),
                   {{QStringLiteral("expression"), ProbeScript}, {QStringLiteral("returnByValue"), true}}, m_session,
                   [this, self = QPointer<PageRenderer>(this)](const QJsonObject& result, const QString&) {
                       if (!self || m_ended) return;
                       m_probing = false;
                       const bool settled =
                           result.value(QStringLiteral("result")).toObject().value(QStringLiteral("value")).toBool();
                       if (settled && m_quietSince.elapsed() >= QuietMs) takeDocument();
                   });
}

void PageRenderer::takeDocument() {
    m_taking = true;
    m_check.stop();
    m_browser.send(QStringLiteral("Runtime.evaluate"),
                   {{QStringLiteral("expression"), takingScript(m_request.keepBase, m_fetchedKinds)},
                    {QStringLiteral("returnByValue"), true}},
                   m_session, [this, self = QPointer<PageRenderer>(this)](const QJsonObject& result, const QString& error) {
                       if (!self || m_ended) return;
                       RenderResult taken;
                       const QJsonObject value =
                           result.value(QStringLiteral("result")).toObject().value(QStringLiteral("value")).toObject();
                       if (!error.isEmpty() || result.contains(QStringLiteral("exceptionDetails")) ||
                           !value.value(QStringLiteral("html")).isString()) {
                           taken.detail = error.isEmpty() ? std::string("the document could not be read") : error.toStdString();
                           return end(std::move(taken));
                       }
                       taken.status = RenderResult::Status::Rendered;
                       taken.html = value.value(QStringLiteral("html")).toString().toStdString();
                       for (const QJsonValue route : value.value(QStringLiteral("routes")).toArray())
                           taken.routes.push_back(route.toString().toStdString());
                       taken.fetched = std::move(m_fetched);
                       end(std::move(taken));
                   });
}

void PageRenderer::end(RenderResult result) {
    if (m_ended) return;
    abandon();
    if (auto finished = std::exchange(m_finished, nullptr)) finished(std::move(result));
}

void PageRenderer::stop() {
    RenderResult result;
    result.status = RenderResult::Status::Stopped;
    end(std::move(result));
}

void PageRenderer::abandon() {
    if (m_ended) return;
    m_ended = true;
    m_check.stop();
    m_deadline.stop();
    if (!m_session.isEmpty()) m_browser.forget(m_session);
    if (!m_target.isEmpty() && m_browser.isOpen())
        m_browser.send(QStringLiteral("Target.closeTarget"), {{QStringLiteral("targetId"), m_target}}, {}, nullptr);
}

}  // namespace pagoro
