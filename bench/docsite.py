#!/usr/bin/env python3
"""Writes a documentation-like site for trying interrupted, continued and repeated imports.

Usage: docsite.py DIR [--chapters N]

index.html -> N chapters (chapter/index.html) -> 6 sections each; every page uses style.css
(whose url() pictures are a background and an icon), the start page shows a logo, each chapter a
figure of a few hundred KB, each section two small pictures; sections link to their neighbours and
back to the start page. Contents are random bytes from a fixed seed. At N=10: 71 pages, 205 files,
about 6 MB. Prints one line: "pages files bytes".
"""

import argparse
import os
import random


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("dir")
    parser.add_argument("--chapters", type=int, default=10)
    arguments = parser.parse_args()
    rng = random.Random(2027)
    files = {}

    def picture(name, low, high):
        files[name] = b"\x89PNG\r\n\x1a\n" + rng.randbytes(rng.randint(low, high))

    def page(name, title, stylesheet, body):
        files[name] = (f'<!DOCTYPE html><html><head><title>{title}</title>'
                       f'<link rel="stylesheet" href="{stylesheet}"></head><body><h1>{title}</h1>'
                       f'{body}</body></html>\n').encode()

    files["style.css"] = b"body { background: url(img/bg.png) } h1 { list-style-image: url(img/icon.png) }\n"
    picture("img/bg.png", 150000, 250000)
    picture("img/icon.png", 2000, 5000)
    picture("img/logo.png", 250000, 350000)
    chapters = []
    for c in range(arguments.chapters):
        sections = []
        for s in range(6):
            neighbours = "".join(f'<a href="s{n}.html">section {n}</a> ' for n in (s - 1, s + 1) if 0 <= n < 6)
            pictures = "".join(f'<img src="s{s}-{k}.png">' for k in range(2))
            for k in range(2):
                picture(f"c{c}/s{s}-{k}.png", 5000, 30000)
            page(f"c{c}/s{s}.html", f"Chapter {c}, section {s}", "../style.css",
                 f'<p>{pictures}</p><p>{neighbours}<a href="index.html">chapter</a> '
                 f'<a href="../index.html">contents</a></p>')
            sections.append(f'<li><a href="s{s}.html">Section {s}</a></li>')
        picture(f"c{c}/figure.png", 200000, 400000)
        page(f"c{c}/index.html", f"Chapter {c}", "../style.css",
             f'<p><img src="figure.png"></p><ul>{"".join(sections)}</ul>')
        chapters.append(f'<li><a href="c{c}/index.html">Chapter {c}</a></li>')
    page("index.html", "Manual", "style.css", f'<p><img src="img/logo.png"></p><ul>{"".join(chapters)}</ul>')

    for name, data in files.items():
        path = os.path.join(arguments.dir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    pages = sum(1 for name in files if name.endswith(".html"))
    print(pages, len(files), sum(len(data) for data in files.values()))


if __name__ == "__main__":
    main()
