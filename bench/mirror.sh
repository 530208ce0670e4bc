#!/usr/bin/env bash
# The mirror benchmark: the generated site of bench/site.py (201 pages in three link levels below the
# start page, four pictures on each, a link to a large picture on each; 1,206 files, 1,078 of them
# within three levels) served on 127.0.0.1 with a delay per request by bench/SiteServer.cpp, and
# mirrored three levels deep by Pagoro's headless mode (pictures on; 5 and 20 connections), by GNU
# Wget (wget -r -l 3 -p -k, one connection) and by Wget2 (as many threads as Pagoro's connections),
# at 0, 20 and 50 ms in one run. At 0 ms Pagoro runs with its cache (Cache=1, the default) and
# without (Cache=0): the cache should cost at most a tenth of the time. Not a test: it prints a table
# and exits 0. Installs wget, wget2 and curl when missing.
#
# Usage: bench/mirror.sh            builds Pagoro in Release (build/release) first
#   PAGORO_BIN=path               use this Pagoro binary instead of building one
#   PAGORO_BASE=path              also run this Pagoro binary (an earlier build) beside it, row for
#                                 row ("base" rows), so one run gives figures before and after a change
#   LATENCIES="0 20 50"           delays per request in milliseconds
#   CONNECTIONS="5 20"            Pagoro's connections (to the one server: ServerConnections too) and
#                                 Wget2's threads
#   RUNS=1                        runs per measurement; the fastest one is shown
#   LARGE=1                       the large site (SITE_SCALE=10: 2,001 pages, 10,726 addresses within
#                                 three levels) at 20 ms and 20 connections, Pagoro against Wget2
#   SITE_SCALE=n                  n times the sections of the site (8n sections)
#   SIZES="10k 100k"              the named sizes of bench/site.py --size, one after the other in one
#                                 run (10,726 and 100,774 addresses within three levels), instead of
#                                 SITE_SCALE: the time per request should not grow with the size
#   WGET=0  FLOORS=0              leave out GNU Wget, or the curl rows (both left out with LARGE=1)
#   PYTHON=python3                the interpreter of the site generator and the link count
#   SITE_SERVER=path              the site server (default: bench/SiteServer.cpp, built in build/release)
#   KEEP=1                        keep the work directory (site, last copies, Pagoro's output)
#   ARCHIVE=1                     at 0 ms also Pagoro with ArchiveCopy=1 (a WARC beside the copy):
#                                 goal at most 1.15 times the time and 5 MB more memory
#
# The "curl 1.0" and "curl 1.1" rows repeat Pagoro's requests with curl --parallel and save nothing:
# the time the server and the machine need for them alone, with a connection per request (HTTP/1.0,
# as Pagoro with Http10=1) and with kept connections (HTTP/1.1, as Pagoro by default, Wget, Wget2).
#
# Columns: wall time in seconds; its ratio to the floor that the delay sets, addresses x delay /
# connections, where addresses are the files within three levels (at 0 ms the ratio to Wget2's time
# with as many threads); requests as each client logged them (Pagoro's line per transfer, which
# leaves out its robots.txt; Wget's log; Wget2's --stats-site, with the heads it asks for the large
# pictures it rejects; curl's list: the site server keeps no count); files of the site in the
# copy (not Pagoro's placeholder pages, Pagoro.lst and Pagoro.url, nor its cache/ folder); peak
# memory (maximum resident set, KiB); the connections the client opened (counted by the site
# server); the wall time per request in microseconds; the links of the saved pages that open a file of the copy
# (bench/fidelity_measure.py's count: links to the large pictures below the third level lead to the
# server or to a placeholder page, and are not local).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
large=${LARGE:-0}
if [[ "$large" == 1 ]]; then
    scale=${SITE_SCALE:-10} latencies=${LATENCIES:-20} connections=${CONNECTIONS:-20}
    with_wget=${WGET:-0} with_floors=${FLOORS:-0}
else
    scale=${SITE_SCALE:-1} latencies=${LATENCIES:-"0 20 50"} connections=${CONNECTIONS:-"5 20"}
    with_wget=${WGET:-1} with_floors=${FLOORS:-1}
fi
install_missing wget wget2 curl || echo "warning: could not install wget, wget2 or curl; their rows are left out" >&2
wget2_bin="$(command -v wget2 || true)"
[[ "$with_floors" == 1 ]] && ! command -v curl >/dev/null && with_floors=0
[[ "$with_wget" == 1 ]] && [[ ! -x /usr/bin/wget ]] && with_wget=0
make_work_dir mirror
sizes=${SIZES:-}

# Runs one client command in a fresh directory; sets wall, memory and opened (the connections the
# site server accepted: a line each after its port).
measure() {  # out-dir command...
    local out=$1; shift
    rm -rf "$out"; mkdir -p "$out"
    timed "$out" "$@"
    opened=$(($(wc -l <"$work/port") - 1))
}
best_vars="memory requests opened"
notes=()

run_pagoro() {  # connections latency cache [archive [binary]]
    local out="$work/pagoro"
    # The site is one server: ServerConnections lets all the connections go to it, as Wget2's threads do.
    write_job "$out/dl/" Level=3 LoadThumbs=1 "Connections=$1" "ServerConnections=$1" "Cache=$3" "ArchiveCopy=${4:-0}"
    HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" measure "$out" "${5:-$PAGORO_BIN}" \
        "$work/job.pgr" --import "http://127.0.0.1:$port/index.html" --title site --no-gui
    # Lines of transfers that asked the server (not those answered from the cache or left out).
    requests=$(grep -c -P '\t(saved|unchanged|given up|failed|cancelled)$' "$work/stdout" || true)
    copy="$out/dl/site"
    cp "$work/stdout" "$work/pagoro-last.out"
    keep_pagoro_output "$work/pagoro-$1-$2-$3${5:+-base}" "${5:+base }pagoro -c $1 Cache=$3 at $2 ms"
}

# The same requests as Pagoro's last run, fetched by curl in parallel and thrown away: what the
# server and the machine allow without any page processing, with a connection per request
# (HTTP/1.0) and with kept connections (HTTP/1.1).
run_curl_floor() {  # connections http-version
    cut -f1 "$work/pagoro-last.out" | grep '^http' | sed "s|^http://127.0.0.1:[0-9]*/|http://127.0.0.1:$port/|" |
        sed 's/.*/url = "&"\noutput = "\/dev\/null"/' >"$work/curl.cfg"
    measure "$work/curl" curl -s "--http$2" --parallel --parallel-max "$1" -K "$work/curl.cfg"
    requests=$(grep -c '^url' "$work/curl.cfg")
    copy=""
}

run_wget() {
    measure "$work/wget" /usr/bin/wget -r -l 3 -p -k -nH -o "$work/wget.log" "http://127.0.0.1:$port/index.html"
    requests=$(grep -c 'awaiting response' "$work/wget.log" || true)
    copy="$work/wget"
}

# Wget2 1.99 (Debian 12) stops at the start page when -p goes with -r. The same files come with one
# level more, less the large pictures that the leaves link (the only files of that level; Wget2 asks
# for their heads all the same).
run_wget2() {  # threads
    measure "$work/wget2" "$wget2_bin" -q -r -l 4 -k -nH --reject-regex 'leaf[0-9]+-large' \
        --max-threads="$1" --stats-site="csv:$work/wget2.csv" "http://127.0.0.1:$port/index.html"
    requests=$(($(wc -l <"$work/wget2.csv") - 1))
    copy="$work/wget2"
}

# Runs a client RUNS times and prints its row; the copy of the last run is measured (the server of
# that run still names the links to it). Sets wall.
row() {  # latency label floor-connections ratio-base ratio-name command...
    local latency=$1 label=$2 floor_connections=$3 base=$4 base_name=$5; shift 5
    best_of "$@"
    local ratio="-" files="-" share="-"
    if (( latency > 0 )) && [[ -n "$floor_connections" ]]; then
        ratio="$(echo "scale=2; $wall * 1000 * $floor_connections / ($addresses * $latency)" | bc -l)x floor"
    elif (( latency == 0 )) && [[ -n "$base" ]]; then
        ratio="$(echo "scale=2; $wall / $base" | bc -l)x $base_name"
    fi
    if [[ -n "$copy" ]]; then
        local links
        links=$(link_share "$copy" "127.0.0.1:$port")
        files=${links##* }
        share=$(share_text $links)
    fi
    local per_request="-"
    (( requests > 0 )) && per_request=$(echo "$wall * 1000000 / $requests" | bc)
    printf '%-7s %-20s %8.2f %12s %8s %7s %9s %6s %7s  %s\n' "${latency}ms" "$label" "$wall" "$ratio" "$requests" "$files" \
        "$memory" "$opened" "$per_request" "$share"
}

versions="$(/usr/bin/wget --version 2>/dev/null | head -n 1 | cut -d' ' -f1-3)"
[[ -z "$wget2_bin" ]] || versions+="; $("$wget2_bin" --version | head -n 1 | cut -d' ' -f1-3)"
echo "Pagoro: $PAGORO_BIN${PAGORO_BASE:+ (base: $PAGORO_BASE)}; $versions; $(nproc) cores; runs: ${RUNS:-1}"
cache_lines=()
for size in ${sizes:-"scale $scale"}; do
if [[ -n "$sizes" ]]; then site_size=(--size "$size"); else site_size=(--scale "$scale"); fi
rm -rf "$work/site"
read -r site_pages site_files site_bytes addresses < <("$python" "$bench_dir/site.py" "$work/site" "${site_size[@]}")
echo "site ${site_size[*]}: $site_pages pages, $site_files files, $site_bytes bytes; $addresses addresses within three levels"
printf '%-7s %-20s %8s %12s %8s %7s %9s %6s %7s  %s\n' latency client wall ratio requests files "peak KiB" conns "us/req" \
    "local links"
for latency in $latencies; do
    start_server "$work/site" "$latency"
    if [[ "$with_wget" == 1 ]]; then row "$latency" wget 1 "" "" run_wget; fi
    for n in $connections; do
        wget2_wall=""
        if [[ -n "$wget2_bin" ]]; then
            row "$latency" "wget2 -t $n" "$n" "" "" run_wget2 "$n"
            wget2_wall=$wall
        fi
        if [[ -n "${PAGORO_BASE:-}" ]]; then
            row "$latency" "base -c $n" "$n" "$wget2_wall" wget2 run_pagoro "$n" "$latency" 1 0 "$PAGORO_BASE"
            if (( latency == 0 )); then
                row "$latency" "base -c $n Cache=0" "$n" "$wget2_wall" wget2 run_pagoro "$n" "$latency" 0 0 "$PAGORO_BASE"
            fi
        fi
        row "$latency" "pagoro -c $n" "$n" "$wget2_wall" wget2 run_pagoro "$n" "$latency" 1
        if (( latency == 0 )); then
            cached_wall=$wall
            row "$latency" "pagoro -c $n Cache=0" "$n" "$wget2_wall" wget2 run_pagoro "$n" "$latency" 0
            cache_lines+=("$(printf 'cache at 0 ms, %s connections: Cache=1 takes %.2f times the time of Cache=0' \
                "$n" "$(echo "$cached_wall / $wall" | bc -l)") (goal: at most 1.10)")
            if [[ "${ARCHIVE:-0}" == 1 ]]; then
                plain_memory=$memory
                plain_wall=$wall
                row "$latency" "pagoro -c $n ArchiveCopy=1" "$n" "$wget2_wall" wget2 run_pagoro "$n" "$latency" 0 1
                cache_lines+=("$(printf 'archive at 0 ms, %s connections: ArchiveCopy=1 takes %.2f times the time and %d KiB more than without' \
                    "$n" "$(echo "$wall / $plain_wall" | bc -l)" "$((memory - plain_memory))") (goal: at most 1.15 and 5120 KiB)")
            fi
        fi
        if [[ "$with_floors" == 1 ]]; then
            for version in 1.0 1.1; do
                row "$latency" "curl $version -Z $n" "$n" "" "" run_curl_floor "$n" "$version"
            done
        fi
    done
    stop_server
done
done
rm -rf "$work/site"
for line in "${cache_lines[@]}"; do echo "$line"; done
[[ -n "$wget2_bin" ]] || echo "(wget2 is not installed: no Wget2 rows)"
for note in "${notes[@]}"; do echo "note: $note"; done
exit 0
