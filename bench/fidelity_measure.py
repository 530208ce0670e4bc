#!/usr/bin/env python3
"""Measures offline copies of one site side by side (bench/fidelity.sh): how many of the links in
the saved pages open a file of the copy, how many pages have all their stylesheets and pictures,
how often one content was saved more than once, and how many requests each client made.

Usage: fidelity_measure.py --column NAME DIR HOST:PORT [--column ...]
                           [--time NAME SECONDS] [--memory NAME KIB] [--log NAME ACCESS_LOG AGENT]

The links are those of a href, link href, img src and srcset, script src in the saved pages, and
url() and @import in the saved .css files. A link is local when it names a file of the copy:
relative to the page (query and fragment cut off, also tried percent-decoded), inside DIR, and not
a placeholder page of Pagoro that stands for an address of the served site. Left out: links to other
hosts (absolute, or through a placeholder page standing for one), other schemes (mailto:,
javascript:, data: ...), and fragments of the page itself ("#part", "page.html#part" on page.html).
HOST:PORT is the served address: absolute links to it are counted and are never local. The access
log lines are '$remote_addr "$request" $status $body_bytes_sent "$http_user_agent"'; requests whose
user agent starts with AGENT are counted. Only the standard library is used.
"""

import argparse
import collections
import hashlib
import html.parser
import os
import posixpath
import re
import sys
import urllib.parse

HTML_EXTENSIONS = (".html", ".htm", ".xhtml", ".shtml")


def is_html(path, head):
    if path.lower().endswith(HTML_EXTENSIONS):
        return True
    start = head[:1024].lstrip().lower()
    return start.startswith(b"<!doctype html") or start.startswith(b"<html")


PLACEHOLDER_URL = re.compile(rb'<meta\s+name="pagorourl"\s+content="([^"]*)"', re.I)


def placeholder_host(head):
    """The host of the address that a placeholder page stands for, or None for any other file.
    Pagoro writes such a small page in place of a document it did not fetch."""
    match = PLACEHOLDER_URL.search(head[:2048])
    if not match:
        return None
    url = urllib.parse.unquote(match.group(1).decode("utf-8", errors="replace"))
    try:
        return urllib.parse.urlsplit(url).netloc.lower()
    except ValueError:
        return ""


class LinkParser(html.parser.HTMLParser):
    """Collects (tag, attribute, value, rel) of the links that the copy should hold."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links = []
        self.base = None

    def handle_starttag(self, tag, attrs):
        values = {name: value for name, value in attrs if value is not None}
        rel = values.get("rel", "").lower().split()
        if tag == "base" and "href" in values and self.base is None:
            self.base = values["href"].strip()
        elif tag in ("a", "link") and "href" in values:
            self.links.append((tag, "href", values["href"], rel))
        elif tag == "img":
            if "src" in values:
                self.links.append((tag, "src", values["src"], rel))
            if "srcset" in values:
                for candidate in values["srcset"].split(","):
                    parts = candidate.split()
                    if parts:
                        self.links.append((tag, "srcset", parts[0], rel))
        elif tag == "script" and "src" in values:
            self.links.append((tag, "src", values["src"], rel))

    handle_startendtag = handle_starttag


CSS_URL = re.compile(r"""url\(\s*(?:"([^"]*)"|'([^']*)'|([^)'"\s]*))\s*\)""", re.I)
CSS_IMPORT = re.compile(r"""@import\s+(?:"([^"]*)"|'([^']*)')""", re.I)


def css_links(text):
    links = []
    for pattern in (CSS_URL, CSS_IMPORT):
        for match in pattern.finditer(text):
            value = next((group for group in match.groups() if group is not None), "")
            links.append(("css", "url", value, []))
    return links


class Copy:
    """One client's copy: every file under root, with its kind."""

    def __init__(self, root, served):
        self.root = os.path.realpath(root)
        self.served = served.lower()
        self.files = []
        self.pages = []
        self.placeholders = {}
        # Pagoro's own records (the import's shortcut and log, the lists beside placeholder pages)
        # are no copies of the site: they are counted as files but not grouped by content.
        self.records = set()
        self.stylesheets = []
        self.bytes = 0
        self.kinds = {}
        for directory, subdirectories, names in os.walk(self.root):
            subdirectories.sort()
            for name in sorted(names):
                path = os.path.join(directory, name)
                if not os.path.isfile(path):
                    continue
                self.files.append(path)
                self.bytes += os.path.getsize(path)
                if name in ("Pagoro.lst", "Pagoro.url", "import.log"):
                    self.records.add(path)
                    continue
                with open(path, "rb") as f:
                    head = f.read(2048)
                host = placeholder_host(head)
                if host is not None:
                    self.placeholders[path] = host
                elif is_html(path, head):
                    self.pages.append(path)
                elif name.lower().endswith(".css"):
                    self.stylesheets.append(path)

    def inside(self, path):
        return path == self.root or path.startswith(self.root + os.sep)

    def classify(self, source, link, base):
        """None for a link that is left out, else (local?, reason)."""
        link = link.strip()
        if not link or link.startswith("#"):
            return None
        try:
            if base and not urllib.parse.urlsplit(link).scheme and not link.startswith("//"):
                if urllib.parse.urlsplit(base).scheme:
                    link = urllib.parse.urljoin(base, link)
                else:
                    link = posixpath.join(posixpath.dirname(base) if not base.endswith("/") else base, link)
            parts = urllib.parse.urlsplit(link)
        except ValueError:
            return False, "unreadable address"
        scheme = parts.scheme.lower()
        if scheme in ("http", "https") or (not scheme and link.startswith("//")):
            if parts.netloc.lower() == self.served:
                return False, "absolute address of the served site"
            return None
        if scheme and scheme != "file":  # mailto:, javascript:, data:, ftp: ...
            return None
        path = parts.path
        if scheme == "file":
            candidates = [path]
        elif not path:
            return True, "the page itself"
        elif path.startswith("/"):
            return False, "root-relative address (/...)"
        else:
            candidates = [os.path.join(os.path.dirname(source), path)]
        decoded = urllib.parse.unquote(candidates[0], errors="surrogateescape")
        if decoded != candidates[0]:
            candidates.append(decoded)
        reason = "missing file"
        for candidate in candidates:
            target = os.path.normpath(candidate)
            if not os.path.isabs(target) or not self.inside(target):
                reason = "outside the copy"
                continue
            if target in self.placeholders:
                # A link to another host that the copy turned into a placeholder is left out, as
                # the same link kept absolute would be.
                if self.placeholders[target] != self.served:
                    return None
                return False, "placeholder page"
            kind = self.kind_of(target)
            if kind == "file":
                # "page.html#part" on page.html is "#part" written out (as wget -k writes it).
                if parts.fragment and target == os.path.normpath(source):
                    return None
                return True, "local file"
            if kind == "directory":
                reason = "directory"
        return False, reason

    def kind_of(self, path):
        # Pages link the same few files again and again: ask the file system once per path.
        kind = self.kinds.get(path)
        if kind is None:
            kind = "file" if os.path.isfile(path) else "directory" if os.path.isdir(path) else "none"
            self.kinds[path] = kind
        return kind


def read_text(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8", errors="surrogateescape")


def measure_links(copy):
    """Counts of the links by (local, reason), examples of the non-local ones, and the pages whose
    stylesheets and pictures are all local."""
    counts = collections.Counter()
    examples = collections.defaultdict(list)
    complete_pages = 0

    def count(source, links, base):
        complete = True
        for tag, attribute, value, rel in links:
            verdict = copy.classify(source, value, base)
            if verdict is None:
                continue
            local, reason = verdict
            if not local:
                reason = f"{reason}: {tag} {attribute}"
            counts[(local, reason)] += 1
            if not local:
                example = f"{os.path.relpath(source, copy.root)}: {value}"
                if len(examples[reason]) < 3 and example not in examples[reason]:
                    examples[reason].append(example)
                if (tag == "link" and "stylesheet" in rel) or (tag == "img" and attribute == "src"):
                    complete = False
        return complete

    for page in copy.pages:
        parser = LinkParser()
        try:
            parser.feed(read_text(page))
            parser.close()
        except Exception as error:  # a page html.parser cannot read is reported, not skipped silently
            print(f"warning: {page}: {error}", file=sys.stderr)
        if count(page, parser.links, parser.base):
            complete_pages += 1
    for stylesheet in copy.stylesheets:
        count(stylesheet, css_links(read_text(stylesheet)), None)
    return counts, examples, complete_pages


LINK_VALUES = re.compile(rb"""(?i)\b(href|src|srcset)\s*=\s*("[^"]*"|'[^']*'|[^\s>]+)""")
CSS_URL_BYTES = re.compile(rb"""(?i)url\([^)]*\)""")


def content_key(path):
    """The content hash; pages and stylesheets without their link targets, so that one page saved
    twice with links rewritten for two places still counts as one content."""
    with open(path, "rb") as f:
        data = f.read()
    lower = path.lower()
    if lower.endswith(HTML_EXTENSIONS) or lower.endswith(".css") or is_html(path, data[:1024]):
        data = CSS_URL_BYTES.sub(b"url()", LINK_VALUES.sub(rb"\1=", data))
    return hashlib.sha256(data).hexdigest()


def measure_duplicates(copy):
    """Groups the files by content; placeholder pages are left out (they have a row of their own)."""
    groups = collections.defaultdict(list)
    for path in copy.files:
        if path not in copy.placeholders and path not in copy.records:
            groups[content_key(path)].append(path)
    largest = max(groups.values(), key=len, default=[])
    return len(groups), largest


def count_requests(log, agent):
    line_format = re.compile(r'^\S+ "(.*)" (\d{3}) \S+ "(.*)"$')
    total = failed = 0
    with open(log, encoding="utf-8", errors="replace") as f:
        for line in f:
            match = line_format.match(line.rstrip("\n"))
            if match and match.group(3).startswith(agent):
                total += 1
                failed += int(match.group(2)) >= 400
    return total, failed


def percent(part, whole):
    return f"{part} / {whole} ({100.0 * part / whole:.1f}%)" if whole else f"{part} / 0"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--column", nargs=3, action="append", required=True, metavar=("NAME", "DIR", "HOST"))
    parser.add_argument("--time", nargs=2, action="append", default=[], metavar=("NAME", "SECONDS"))
    parser.add_argument("--memory", nargs=2, action="append", default=[], metavar=("NAME", "KIB"))
    parser.add_argument("--log", nargs=3, action="append", default=[], metavar=("NAME", "LOG", "AGENT"))
    arguments = parser.parse_args()

    names = [name for name, _, _ in arguments.column]
    rows = collections.OrderedDict()

    def put(row, name, value):
        rows.setdefault(row, {})[name] = str(value)

    for name, seconds in arguments.time:
        put("wall time (s)", name, f"{float(seconds):.2f}")
    for name, kib in arguments.memory:
        put("peak memory (KiB)", name, kib)
    for name, log, agent in arguments.log:
        if not os.path.isfile(log):
            parser.error(f"{log} is not a file")
        total, failed = count_requests(log, agent)
        put("requests", name, total)
        put("requests answered 4xx/5xx", name, failed)

    breakdowns = {}
    for name, directory, served in arguments.column:
        if not os.path.isdir(directory):
            parser.error(f"{directory} is not a directory")
        copy = Copy(directory, served)
        counts, examples, complete = measure_links(copy)
        distinct, largest = measure_duplicates(copy)
        grouped = len(copy.files) - len(copy.placeholders) - len(copy.records)
        counted = sum(counts.values())
        local = sum(number for (is_local, _), number in counts.items() if is_local)
        put("files", name, len(copy.files))
        put("bytes", name, copy.bytes)
        put("saved HTML pages", name, len(copy.pages))
        put("placeholder pages", name, len(copy.placeholders))
        put("stylesheets (.css)", name, len(copy.stylesheets))
        put("links counted", name, counted)
        put("links to a local file", name, percent(local, counted))
        put("pages with all CSS+pictures", name, percent(complete, len(copy.pages)))
        put("files (no placeholders, records) / contents", name,
            f"{grouped} / {distinct} ({grouped / distinct:.2f}x)" if distinct else "0 / 0")
        put("largest group of copies", name,
            f"{len(largest)} ({os.path.basename(largest[0])})" if len(largest) > 1 else "-")
        breakdowns[name] = (counts, examples)

    width = max(len(row) for row in rows)
    widths = [max(len(name), *(len(values.get(name, "-")) for values in rows.values())) for name in names]
    print(f"{'':<{width}}  " + "  ".join(f"{name:>{w}}" for name, w in zip(names, widths)))
    for row, values in rows.items():
        print(f"{row:<{width}}  " + "  ".join(f"{values.get(name, '-'):>{w}}" for name, w in zip(names, widths)))

    for name in names:
        counts, examples = breakdowns[name]
        missing = sorted((-number, reason) for (is_local, reason), number in counts.items() if not is_local)
        print(f"\n{name}: links that are not local")
        if not missing:
            print("  none")
        for number, reason in missing:
            print(f"  {-number:>7}  {reason}")
            for example in examples[reason]:
                print(f"           e.g. {example}")


if __name__ == "__main__":
    main()
