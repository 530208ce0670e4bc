#!/usr/bin/env bash
# The mirror benchmark: one generated site (201 pages in three link levels below the start page,
# four pictures on each, a link to a large picture on each; 1,206 files) served on 127.0.0.1 with a
# delay per request by bench/SiteServer.cpp, mirrored by Pagoro's headless mode (level 3, pictures
# on, 5, 20 and 50 connections), by GNU Wget (wget -r -l 3 -p -k) and by Wget2 when it is installed
# (as many threads as Pagoro's connections). Not a test: it prints a table and exits 0.
#
# Usage: bench/mirror.sh            builds Pagoro in Release (build/release) first
#   PAGORO_BIN=path               use this Pagoro binary instead of building one
#   LATENCIES="0 20"              delays per request in milliseconds
#   CONNECTIONS="5 20 50"         Pagoro's connection counts
#   RUNS=1                        runs per measurement; the fastest one is shown
#   PYTHON=python3                the interpreter of the site generator
#   SITE_SERVER=path              the site server (default: bench/SiteServer.cpp, built in build/release)
#   KEEP=1                        keep the work directory (site, last mirrors, Pagoro's output)
#
# The "curl 1.0" and "curl 1.1" rows repeat Pagoro's requests with curl --parallel and save
# nothing: the time the server and the machine need for them alone, with a connection per request
# (HTTP/1.0, as Pagoro asks) and with kept connections (HTTP/1.1, as Wget asks).
#
# Columns: wall time in seconds, requests answered by the server, files and bytes on disk, peak
# memory (maximum resident set, KiB), and the ratio of the wall time to the limit that the delay
# sets: requests x latency / connections (at 0 ms the ratio to Wget's time is shown instead).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
latencies=${LATENCIES:-"0 20"}
connections=${CONNECTIONS:-"5 20 50"}
wget2_bin="$(command -v wget2 || true)"
make_work_dir mirror

# The site: index.html -> 8 sections -> 8 topics each -> 2 leaves each (201 pages); every page shows
# four pictures of its own and links to one large picture. Sizes vary, contents are random bytes.
"$python" - "$work/site" <<'EOF'
import os, random, sys
site = sys.argv[1]
os.makedirs(os.path.join(site, "img"), exist_ok=True)
rng = random.Random(1999)
pages = []
def page(name, title, children):
    pages.append((name, title, children))
sections = []
for s in range(8):
    topics = []
    for t in range(8):
        leaves = [f"s{s}/t{t}/leaf{l}.html" for l in range(2)]
        for l, leaf in enumerate(leaves):
            page(leaf, f"Leaf {s}.{t}.{l}", [])
        topic = f"s{s}/t{t}/index.html"
        page(topic, f"Topic {s}.{t}", leaves)
        topics.append(topic)
    section = f"s{s}/index.html"
    page(section, f"Section {s}", topics)
    sections.append(section)
page("index.html", "Benchmark site", sections)

def relative(source, target):
    return os.path.relpath(target, os.path.dirname(source) or ".")

for number, (name, title, children) in enumerate(pages):
    stem = name.replace("/", "-").removesuffix(".html")
    pictures = [f"img/{stem}-{k}.jpg" for k in range(4)]
    large = f"img/{stem}-large.jpg"
    for picture in pictures:
        with open(os.path.join(site, picture), "wb") as f:
            f.write(b"\xff\xd8\xff\xe0" + rng.randbytes(rng.randint(2000, 30000)))
    with open(os.path.join(site, large), "wb") as f:
        f.write(b"\xff\xd8\xff\xe0" + rng.randbytes(rng.randint(60000, 120000)))
    text = " ".join(rng.choice(["lorem", "ipsum", "dolor", "sit", "amet", "pagoro"]) for _ in range(150))
    body = [f"<html><head><title>{title}</title></head><body><h1>{title}</h1>"]
    body += [f'<p><img src="{relative(name, p)}" alt="picture {k}"></p>' for k, p in enumerate(pictures)]
    body.append(f'<p><a href="{relative(name, large)}">large picture</a></p>')
    body += [f'<p><a href="{relative(name, c)}">{c}</a></p>' for c in children]
    if name != "index.html":
        body.append(f'<p><a href="{relative(name, "index.html")}">home</a></p>')
    body.append(f"<p>{text}</p></body></html>\n")
    path = os.path.join(site, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("\n".join(body))
EOF
site_files=$(find "$work/site" -type f | wc -l)
site_bytes=$(du -sb "$work/site" | cut -f1)

# Runs one client command in a fresh directory; sets wall, memory, files, bytes.
measure() {  # out-dir command...
    local out=$1; shift
    rm -rf "$out"; mkdir -p "$out"
    timed "$out" "$@"
    files=$(find "$out" -type f | wc -l)
    bytes=$(du -sb "$out" | cut -f1)
}
best_vars="memory files bytes requests"

run_pagoro() {  # connections latency
    local out="$work/pagoro"
    write_job "$out/dl/" Level=3 LoadThumbs=1 "Connections=$1"
    HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" measure "$out" "$PAGORO_BIN" "$work/job.pgr" --import "http://127.0.0.1:$port/index.html" \
        --title site --no-gui
    requests=$(grep -c $'\t' "$work/stdout" || true)
    cp "$work/stdout" "$work/pagoro-$1-$2.out"
    cp "$work/stdout" "$work/pagoro-last.out"
    cp "$work/stderr" "$work/pagoro-$1-$2.err"
}

# The same requests as Pagoro's last run, fetched by curl in parallel and thrown away: what the
# server and the machine allow without any page processing, over HTTP/1.0 like Pagoro (a new
# connection per request) and over HTTP/1.1 (connections kept).
run_curl_floor() {  # connections http-version
    cut -f1 "$work/pagoro-last.out" | grep '^http' | sed "s|^http://127.0.0.1:[0-9]*/|http://127.0.0.1:$port/|" |
        sed 's/.*/url = "&"\noutput = "\/dev\/null"/' >"$work/curl.cfg"
    measure "$work/curl" curl -s "--http$2" --parallel --parallel-max "$1" -K "$work/curl.cfg"
    requests=$(grep -c '^url' "$work/curl.cfg")
}

run_wget() {
    measure "$work/wget" /usr/bin/wget -q -r -l 3 -p -k -nH "http://127.0.0.1:$port/index.html"
    requests=$(find "$work/wget" -type f | wc -l)
}

# Wget2 1.99 (Debian 12) stops at the start page when -p goes with -r. The same files come with one
# level more, less the large pictures that the leaves link (the only files of that level).
run_wget2() {  # threads
    measure "$work/wget2" "$wget2_bin" -q -r -l 4 -k -nH --reject-regex 'leaf[0-9]+-large' \
        --max-threads="$1" "http://127.0.0.1:$port/index.html"
    requests=$(find "$work/wget2" -type f | wc -l)
}

limit_ratio() {  # requests latency connections -> ratio of wall to the limit
    if (( $1 > 0 )); then echo "scale=2; $wall * 1000 * $3 / ($1 * $2)" | bc -l; else echo "?"; fi
}

echo "site: $site_files files, $site_bytes bytes; Pagoro: $PAGORO_BIN; $(nproc) cores"
printf '%-8s %-16s %8s %9s %7s %11s %10s %9s\n' latency client wall requests files bytes "peak KiB" ratio
for latency in $latencies; do
    start_server "$work/site" "$latency"
    best_of run_wget
    wget_wall=$wall
    ratio="-"
    (( latency > 0 )) && ratio="$(limit_ratio "$requests" "$latency" 1)×limit"
    printf '%-8s %-16s %8.2f %9s %7s %11s %10s %9s\n' "${latency}ms" "wget" "$wall" "$requests" "$files" "$bytes" "$memory" "$ratio"
    for n in $connections; do
        best_of run_pagoro "$n" "$latency"
        if (( latency > 0 )); then
            ratio="$(limit_ratio "$requests" "$latency" "$n")×limit"
        else
            ratio="$(echo "scale=2; $wall / $wget_wall" | bc -l)×wget"
        fi
        printf '%-8s %-16s %8.2f %9s %7s %11s %10s %9s\n' "${latency}ms" "pagoro -c $n" "$wall" "$requests" "$files" "$bytes" "$memory" "$ratio"
        if command -v curl >/dev/null; then
            for version in 1.0 1.1; do
                best_of run_curl_floor "$n" "$version"
                ratio="-"
                (( latency > 0 )) && ratio="$(limit_ratio "$requests" "$latency" "$n")×limit"
                printf '%-8s %-16s %8.2f %9s %7s %11s %10s %9s\n' "${latency}ms" "curl $version -Z $n" "$wall" "$requests" "-" "-" "$memory" "$ratio"
            done
        fi
        if [[ -n "$wget2_bin" ]]; then
            best_of run_wget2 "$n"
            ratio="-"
            (( latency > 0 )) && ratio="$(limit_ratio "$requests" "$latency" "$n")×limit"
            printf '%-8s %-16s %8.2f %9s %7s %11s %10s %9s\n' "${latency}ms" "wget2 -t $n" "$wall" "$requests" "$files" "$bytes" "$memory" "$ratio"
        fi
    done
    stop_server
done
[[ -n "$wget2_bin" ]] || echo "(wget2 is not installed: no Wget2 rows)"
