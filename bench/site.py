#!/usr/bin/env python3
"""Writes the generated site of bench/mirror.sh and bench/netns.sh.

Usage: site.py DIR [--scale N | --size NAME] [--level L]

index.html -> 8*N sections -> 8 topics each -> 2 leaves each (201 pages at N=1, 2,001 at N=10);
every page shows four pictures of its own and links to one large picture. Sizes vary, contents are
random bytes from a fixed seed, so N=1 writes the same site every time. Prints one line:
"pages files bytes addresses", where addresses counts what a mirror L levels deep (default 3) with
the pictures of its pages must fetch: the pages up to level L with their pictures, and the large
pictures linked from the pages above level L (1,078 at N=1, 10,726 at N=10).

--size names the scales that the mirror benchmark compares: "1k" (N=1), "10k" (N=10, 10,726
addresses) and "100k" (N=94, 100,774 addresses within three levels; about 2.9 GB on disk).
"""

import argparse
import os
import random

# The named sizes of --size: the scale that gives about that many addresses within three levels.
SIZES = {"1k": 1, "10k": 10, "100k": 94}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("dir")
    parser.add_argument("--scale", type=int, default=None)
    parser.add_argument("--size", choices=sorted(SIZES))
    parser.add_argument("--level", type=int, default=3)
    arguments = parser.parse_args()
    if arguments.scale is not None and arguments.size:
        parser.error("give --scale or --size, not both")
    arguments.scale = SIZES[arguments.size] if arguments.size else (arguments.scale or 1)
    if arguments.scale < 1 or arguments.level < 0:
        parser.error("--scale must be 1 or more, --level 0 or more")
    site = arguments.dir
    os.makedirs(os.path.join(site, "img"), exist_ok=True)
    rng = random.Random(1999)
    pages = []  # (name, title, children, depth below the start page)
    sections = []
    for s in range(8 * arguments.scale):
        topics = []
        for t in range(8):
            leaves = [f"s{s}/t{t}/leaf{l}.html" for l in range(2)]
            for l, leaf in enumerate(leaves):
                pages.append((leaf, f"Leaf {s}.{t}.{l}", [], 3))
            topic = f"s{s}/t{t}/index.html"
            pages.append((topic, f"Topic {s}.{t}", leaves, 2))
            topics.append(topic)
        section = f"s{s}/index.html"
        pages.append((section, f"Section {s}", topics, 1))
        sections.append(section)
    pages.append(("index.html", "Benchmark site", sections, 0))

    def relative(source, target):
        return os.path.relpath(target, os.path.dirname(source) or ".")

    files = total = addresses = 0
    for name, title, children, depth in pages:
        stem = name.replace("/", "-").removesuffix(".html")
        pictures = [f"img/{stem}-{k}.jpg" for k in range(4)]
        large = f"img/{stem}-large.jpg"
        contents = {p: b"\xff\xd8\xff\xe0" + rng.randbytes(rng.randint(2000, 30000)) for p in pictures}
        contents[large] = b"\xff\xd8\xff\xe0" + rng.randbytes(rng.randint(60000, 120000))
        text = " ".join(rng.choice(["lorem", "ipsum", "dolor", "sit", "amet", "pagoro"]) for _ in range(150))
        body = [f"<html><head><title>{title}</title></head><body><h1>{title}</h1>"]
        body += [f'<p><img src="{relative(name, p)}" alt="picture {k}"></p>' for k, p in enumerate(pictures)]
        body.append(f'<p><a href="{relative(name, large)}">large picture</a></p>')
        body += [f'<p><a href="{relative(name, c)}">{c}</a></p>' for c in children]
        if name != "index.html":
            body.append(f'<p><a href="{relative(name, "index.html")}">home</a></p>')
        body.append(f"<p>{text}</p></body></html>\n")
        contents[name] = "\n".join(body).encode()
        for path, data in contents.items():
            full = os.path.join(site, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "wb") as f:
                f.write(data)
            files += 1
            total += len(data)
        if depth <= arguments.level:
            addresses += 1 + len(pictures) + (depth < arguments.level)
    print(len(pages), files, total, addresses)


if __name__ == "__main__":
    main()
