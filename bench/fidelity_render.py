#!/usr/bin/env python3
"""The second part of the fidelity benchmark: sites that today's pages break for copiers.

Three sites, served on 127.0.0.1 by this script:
  doxygen   Doxygen's HTML of Pagoro's own render and engine headers: a navigation tree that scripts
            fill from script files they load on demand.
  markdown  a documentation site whose pages are Markdown files a script renders, one view per
            route (#/...), linked from its menu.
  servers   a page whose stylesheet, font and picture live on a second server.
Each is copied at level 1 by Wget (wget -r -l 1 -p -k -E -nH, as a new user would), by Pagoro without
rendering and by Pagoro with RenderPages=1 (SameServer=1, complete copy, no cache). With the servers
stopped, headless Chromium takes a screenshot of each compared page of each copy (the start page and
the pages some of its links lead to, found by their text in the page as the browser draws it) and
compares it with the screenshot of the same page online: a page renders like the original when less
than 1 % of its pixels differ (of the pixels drawn on either, not the background). Prints a table; not a test.
"""

import argparse
import http.server
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import zlib

# The window of the screenshots, and that of Pagoro's drawing tabs: a page whose script sized its
# panels to the window keeps the drawing's sizes in the copy.
SIZES = [(1024, 768), (1280, 900)]
LIMIT = 0.01


# --- the sites ---------------------------------------------------------------------------------

def png(width, height, pixel):
    """A truecolour PNG of pixel(x, y) -> (r, g, b)."""
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def doxygen_site(root, source_root):
    project = os.path.join(root, "project")
    os.makedirs(project)
    inputs = " ".join(os.path.join(source_root, "src", part) for part in ("render", "engine"))
    with open(os.path.join(project, "Doxyfile"), "w") as f:
        f.write("PROJECT_NAME=Pagoro\nINPUT=%s\nFILE_PATTERNS=*.h\nEXTRACT_ALL=YES\nOUTPUT_DIRECTORY=out\n"
                "GENERATE_LATEX=NO\nGENERATE_TREEVIEW=YES\nSEARCHENGINE=NO\nHAVE_DOT=NO\nQUIET=YES\nWARNINGS=NO\n" % inputs)
    subprocess.run(["doxygen", "Doxyfile"], cwd=project, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shutil.move(os.path.join(project, "out", "html"), os.path.join(root, "a"))
    return {"start": "/index.html", "links": ["Classes", "Files", "Class List"]}


MARKDOWN_SCRIPT = r"""
function markdown(text) {
  return text.split(/\n\n+/).map(function (block) {
    block = block.replace(/\[([^\]]+)\]\(([^)]+)\)/g, '<a href="$2">$1</a>').replace(/\*\*([^*]+)\*\*/g, '<b>$1</b>');
    var heading = /^(#+) (.*)/.exec(block);
    if (heading) return '<h' + heading[1].length + '>' + heading[2] + '</h' + heading[1].length + '>';
    if (/^- /.test(block)) return '<ul>' + block.split('\n').map(function (l) { return '<li>' + l.slice(2) + '</li>'; }).join('') + '</ul>';
    return '<p>' + block + '</p>';
  }).join('');
}
function show() {
  var route = location.hash.replace(/^#!?/, '');
  if (route.charAt(0) != '/') route = '/home';
  fetch('docs' + route + '.md').then(function (r) { if (!r.ok) throw r.status; return r.text(); })
    .then(function (text) { document.getElementById('view').innerHTML = markdown(text); })
    .catch(function () { document.getElementById('view').innerHTML = '<h1>404 - Not found</h1>'; });
}
addEventListener('DOMContentLoaded', show);
addEventListener('hashchange', show);
"""


def markdown_site(root):
    site = os.path.join(root, "a")
    os.makedirs(os.path.join(site, "docs"))
    names = ["Install", "Usage", "Settings", "Reports", "Rendering", "Benchmarks"]
    menu = " ".join('<a href="#/%s">%s</a>' % (n.lower(), n) for n in names)
    with open(os.path.join(site, "index.html"), "w") as f:
        f.write('<!DOCTYPE html><html><head><title>Docs</title><style>body{font-family:sans-serif;margin:2em}'
                'nav a{margin-right:1em;color:#036}h1{color:#603}</style><script src="md.js"></script></head>'
                '<body><nav>%s</nav><main id="view">Loading...</main></body></html>' % menu)
    with open(os.path.join(site, "md.js"), "w") as f:
        f.write(MARKDOWN_SCRIPT)
    with open(os.path.join(site, "docs", "home.md"), "w") as f:
        f.write("# Documentation\n\nPick a page from the menu.\n")
    for i, name in enumerate(names):
        following = names[(i + 1) % len(names)]
        with open(os.path.join(site, "docs", name.lower() + ".md"), "w") as f:
            f.write("# %s\n\nThis is the page about **%s**, number %d.\n\n- first point\n- second point\n\n"
                    "Next: [%s](#/%s)\n" % (name, name.lower(), i + 1, following, following.lower()))
    return {"start": "/index.html", "links": names}


def servers_site(root):
    a, b = os.path.join(root, "a"), os.path.join(root, "b")
    os.makedirs(a)
    os.makedirs(b)
    with open(os.path.join(a, "index.html"), "w") as f:
        f.write('<!DOCTYPE html><html><head><title>Parts</title><link rel="stylesheet" href="http://SERVER_B/theme.css">'
                '</head><body><h1>Parts from a second server</h1><p>The stylesheet, its font and the pictures come '
                'from another server.</p><img src="http://SERVER_B/picture.png"></body></html>')
    with open(os.path.join(b, "theme.css"), "w") as f:
        f.write('@font-face { font-family: "Served"; src: url(fonts/served.ttf); }\n'
                'body { font-family: "Served"; background: url(back.png); margin: 3em }\nh1 { color: #a02 }\n')
    os.makedirs(os.path.join(b, "fonts"))
    shutil.copy("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", os.path.join(b, "fonts", "served.ttf"))
    with open(os.path.join(b, "picture.png"), "wb") as f:
        f.write(png(300, 120, lambda x, y: (x * 255 // 300, y * 255 // 120, 160)))
    with open(os.path.join(b, "back.png"), "wb") as f:
        f.write(png(16, 16, lambda x, y: (235, 240, 200) if (x // 8 + y // 8) % 2 else (250, 250, 235)))
    return {"start": "/index.html", "links": []}


# --- serving -----------------------------------------------------------------------------------

class Served:
    """The site's folder a on 127.0.0.1 and b (when there is one) on 127.0.0.2, another host to a
    copier; "SERVER_B" in a's pages names b, which lets every origin use its files (as a fonts
    service does)."""

    HOSTS = {"a": "127.0.0.1", "b": "127.0.0.2"}

    def __init__(self, root):
        self.servers = []
        self.ports = {}
        for name in ("a", "b"):
            if not os.path.isdir(os.path.join(root, name)):
                continue
            directory = os.path.join(root, name)
            handler = lambda *args, directory=directory, name=name: Handler(*args, directory=directory, served=self,
                                                                            shared=name == "b")
            server = http.server.ThreadingHTTPServer((self.HOSTS[name], 0), handler)
            self.ports[name] = server.server_address[1]
            self.servers.append(server)
        for server in self.servers:
            threading.Thread(target=server.serve_forever, daemon=True).start()

    def url(self, path, name="a"):
        return "http://%s:%d%s" % (self.HOSTS[name], self.ports[name], path)

    def stop(self):
        for server in self.servers:
            server.shutdown()
            server.server_close()


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".md": "text/markdown", ".js": "text/javascript",
                      ".ttf": "font/ttf"}

    def __init__(self, *args, directory, served, shared, **kwargs):
        self.served = served
        self.shared = shared
        super().__init__(*args, directory=directory, **kwargs)

    def end_headers(self):
        if self.shared:
            self.send_header("Access-Control-Allow-Origin", "*")
        super().end_headers()

    def log_message(self, *args):
        pass

    def send_head(self):
        # The page of a names the second server by its port.
        path = self.translate_path(self.path)
        if path.endswith(".html") and "b" in self.served.ports and os.path.isfile(path):
            with open(path, "rb") as f:
                body = f.read().replace(b"SERVER_B", b"127.0.0.2:%d" % self.served.ports["b"])
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            return _Body(body)
        return super().send_head()


class _Body:
    def __init__(self, data):
        self.data = data

    def read(self, *args):
        data, self.data = self.data, b""
        return data

    def close(self):
        pass


# --- screenshots -------------------------------------------------------------------------------

def drawn_dom(chromium, url):
    profile = tempfile.mkdtemp(prefix="fidelity-dom-")
    try:
        arguments = [chromium, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--disable-extensions", "--user-data-dir=" + profile,
                     "--virtual-time-budget=5000", "--dump-dom", url]
        if os.geteuid() == 0:
            arguments.insert(1, "--no-sandbox")
        return subprocess.run(arguments, capture_output=True, text=True, timeout=90).stdout
    except subprocess.TimeoutExpired:
        return ""
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def screenshot(chromium, url, path, size):
    profile = tempfile.mkdtemp(prefix="fidelity-shot-")
    try:
        arguments = [chromium, "--headless", "--disable-gpu", "--hide-scrollbars", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--disable-extensions", "--user-data-dir=" + profile, "--window-size=%d,%d" % size,
                     "--virtual-time-budget=5000", "--screenshot=" + path, url]
        if os.geteuid() == 0:
            arguments.insert(1, "--no-sandbox")
        subprocess.run(arguments, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=90)
    except subprocess.TimeoutExpired:
        pass
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    return os.path.isfile(path)


def read_png(path):
    """Width, height and the RGBA rows of an 8-bit, non-interlaced truecolour PNG."""
    with open(path, "rb") as f:
        data = f.read()
    at, idat, width = 8, b"", 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            channels = {2: 3, 6: 4}[colour]
            assert depth == 8
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line) if channels == 4 else bytes(b for x in range(width) for b in line[x * 3:x * 3 + 3] + b"\xff"))
        previous = line
    return width, height, rows


def difference(first, second):
    """The share of the drawn pixels that differ between two screenshots: of those that are not the
    background (the most common colour of the first) in either. A page of little text on a blank
    screen would otherwise pass with its text missing. 1 when either is missing."""
    try:
        w1, h1, a = read_png(first)
        w2, h2, b = read_png(second)
    except (OSError, AssertionError, KeyError, zlib.error, struct.error):
        return 1.0
    if (w1, h1) != (w2, h2):
        return 1.0
    counts = {}
    for row in a:
        for x in range(0, len(row), 4):
            counts[row[x:x + 3]] = counts.get(row[x:x + 3], 0) + 1
    background = max(counts, key=counts.get)
    drawn = differing = 0
    for y in range(h1):
        for x in range(0, w1 * 4, 4):
            first_pixel, second_pixel = a[y][x:x + 3], b[y][x:x + 3]
            if first_pixel == background and second_pixel == background:
                continue
            drawn += 1
            differing += first_pixel != second_pixel
    return differing / drawn if drawn else 0.0


# --- the copies --------------------------------------------------------------------------------

def links_by_text(html, texts):
    found = {}
    for href, text in re.findall(r'<a\b[^>]*?\bhref="([^"]*)"[^>]*>(.*?)</a>', html, re.S | re.I):
        text = re.sub(r"<[^>]+>", "", text).strip()
        if text in texts and text not in found:
            found[text] = href.replace("&amp;", "&")
    return found


def copy_site(client, pagoro, served, start, work):
    directory = os.path.join(work, client)
    os.makedirs(directory)
    home = os.path.join(work, "home-" + client)
    os.makedirs(home)
    environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/.config", XDG_DATA_HOME=home + "/.local/share",
                       XDG_CACHE_HOME=home + "/.cache", XDG_STATE_HOME=home + "/.local/state")
    url = served.url(start)
    began = time.monotonic()
    if client == "wget":
        subprocess.run(["wget", "-r", "-l", "1", "-p", "-k", "-E", "-nH", "-q", url], cwd=directory, env=environment,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=900)
        page = os.path.join(directory, start.lstrip("/"))
    else:
        render = "1" if client == "pagoro-rendered" else "0"
        job = os.path.join(work, client + ".pgr")
        with open(job, "w") as f:
            f.write("[config]\r\nDir=%s/\r\nShowDir=0\r\nSaveDateDir=0\r\nShowReport=0\r\nFinishedBeep=0\r\n"
                    "TryAgain=1\r\nLevel=1\r\nSameServer=1\r\nCache=0\r\nCompleteCopy=1\r\nConnections=8\r\n"
                    "RenderPages=%s\r\nRenderWait=20\r\n" % (directory, render))
        subprocess.run([pagoro, "--no-gui", job, "--import", url, "--title", "copy"], env=environment,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=900)
        page = os.path.join(directory, "copy", os.path.basename(start))
    return time.monotonic() - began, page


def measure(name, make, pagoro, chromium, source_root, work):
    root = os.path.join(work, name)
    os.makedirs(root)
    site = make(root) if name != "doxygen" else make(root, source_root)
    served = Served(root)
    start = served.url(site["start"])
    # The pages compared: the start page and where the named links of the page as drawn lead (a
    # script-routed view online is the page with its route), online and in each copy alike.
    targets = {"start": start}
    for text, href in links_by_text(drawn_dom(chromium, start), site["links"]).items():
        targets[text] = urllib.parse.urljoin(start, href)
    shots = os.path.join(root, "shots")
    os.makedirs(shots)
    for i, url in enumerate(targets.values()):
        for size in SIZES:
            screenshot(chromium, url, os.path.join(shots, "online-%d-%d.png" % (i, size[0])), size)
    results = {}
    for client in ("wget", "pagoro", "pagoro-rendered"):
        seconds, page = copy_site(client, pagoro, served, site["start"], root)
        results[client] = {"seconds": seconds, "page": page}
    served.stop()
    # The servers are stopped: what a copy lacks now, a browser cannot fetch either.
    for client, result in results.items():
        start_file = "file://" + result["page"]
        local = {"start": start_file}
        for text, href in links_by_text(drawn_dom(chromium, start_file), site["links"]).items():
            local[text] = urllib.parse.urljoin(start_file, href)
        result["alike"] = {size: 0 for size in SIZES}
        for i, key in enumerate(targets):
            for size in SIZES:
                shot = os.path.join(shots, "%s-%d-%d.png" % (client, i, size[0]))
                online = os.path.join(shots, "online-%d-%d.png" % (i, size[0]))
                if key in local and screenshot(chromium, local[key], shot, size) and difference(online, shot) < LIMIT:
                    result["alike"][size] += 1
        result["pages"] = len(targets)
    return results


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pagoro", required=True)
    parser.add_argument("--chromium", required=True)
    parser.add_argument("--source", required=True, help="Pagoro's source tree (Doxygen's input)")
    parser.add_argument("--work", required=True)
    arguments = parser.parse_args()
    sites = [("doxygen", doxygen_site), ("markdown", markdown_site), ("servers", servers_site)]
    columns = ["like online at %dx%d" % size for size in SIZES]
    print("%-10s %-16s %8s" % ("site", "client", "seconds") + "".join(" %22s" % c for c in columns))
    for name, make in sites:
        results = measure(name, make, arguments.pagoro, arguments.chromium, arguments.source, arguments.work)
        for client, result in results.items():
            print("%-10s %-16s %8.2f" % (name, client, result["seconds"]) +
                  "".join(" %22s" % ("%d of %d" % (result["alike"][size], result["pages"])) for size in SIZES))
        sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
