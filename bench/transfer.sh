#!/usr/bin/env bash
# The transfer benchmark: many small files behind a delay per request, and one very large file.
#
#   1. N small files (2,000 to 2,100 bytes each) served on 127.0.0.1 by bench/SiteServer.cpp with a
#      delay per request, fetched by Pagoro's headless mode with C = 5, 20 and 50 connections, two
#      ways: "page" imports one generated page that links all N files (level 1, pictures checked),
#      so the page's link processing counts too; "to-do" queues the N files through a to-do list
#      file (todo.lst in the download directory), so only the transfers count. "curl floor"
#      fetches the same files with curl --parallel over HTTP/1.0 (as Pagoro speaks) and throws them
#      away; "bare floor" does the same with bench/FloorClient.cpp, a client that does nothing
#      else: what the server and the machine allow without Pagoro.
#      Shown: wall time (start-up included), files saved, files per second, the limit that the
#      delay sets (N x latency / C), the ratio of the wall time to it, and the peak memory.
#   2. One file of BIG_MB megabytes (1 GiB by default, a sparse file) imported by Pagoro alone, with
#      its peak memory (maximum resident set from /usr/bin/time -f %M).
# Not a test: it prints its figures and exits 0.
#
# Usage: bench/transfer.sh          builds Pagoro in Release (build/release) first
#   PAGORO_BIN=path               use this Pagoro binary instead of building one
#   FILES=1000                    number of small files
#   LATENCY=20                    delay per request in milliseconds
#   CONNECTIONS="5 20 50"         Pagoro's connection counts
#   RUNS=3                        runs per measurement; the fastest one is shown
#   BIG_MB=1024                   size of the large file (0: leave that part out)
#   PYTHON=python3                the interpreter of the site generator
#   SITE_SERVER=path              the site server (default: bench/SiteServer.cpp, built in build/release)
#   KEEP=1                        keep the work directory
set -euo pipefail
: "${RUNS:=3}"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
files=${FILES:-1000}
latency=${LATENCY:-20}
connections=${CONNECTIONS:-"5 20 50"}
big_mb=${BIG_MB:-1024}
make_work_dir transfer
if [[ -z "${FLOOR_CLIENT:-}" ]]; then FLOOR_CLIENT="$(build_bench_tool floor_client FloorClient.cpp)"; fi

# The site: index.html links f00001.jpg ... (random bytes behind a JPEG marker); big.bin is sparse.
"$python" - "$work/site" "$files" <<'EOF'
import os, random, sys
site, count = sys.argv[1], int(sys.argv[2])
os.makedirs(site, exist_ok=True)
rng = random.Random(2024)
links = []
for n in range(1, count + 1):
    name = f"f{n:05d}.jpg"
    with open(os.path.join(site, name), "wb") as f:
        f.write(b"\xff\xd8\xff\xe0" + rng.randbytes(rng.randint(1996, 2096)))
    links.append(f'<a href="{name}">{name}</a><br>')
with open(os.path.join(site, "index.html"), "w") as f:
    f.write("<html><head><title>Files</title></head><body>\n" + "\n".join(links) + "\n</body></html>\n")
EOF
if (( big_mb > 0 )); then truncate -s "${big_mb}M" "$work/site/big.bin"; fi

# Runs one client command in the work directory; sets wall, memory and saved (small files on disk
# outside the cache).
measure() {  # out-dir command...
    local out=$1; shift
    timed "$work" "$@"
    saved=$({ find "$out" -path '*/cache' -prune -o -type f -name 'f*.jpg' -print 2>/dev/null || true; } | wc -l)
}
best_vars="memory saved"

# A fresh download directory and configuration (the default settings but these).
fresh_job() {  # connections level
    rm -rf "$work/pagoro"; mkdir -p "$work/pagoro/dl"
    write_job "$work/pagoro/dl/" "Level=$2" "Connections=$1" "types=0;"
}

run_page() {  # connections
    fresh_job "$1" 1
    HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" measure "$work/pagoro" "$PAGORO_BIN" "$work/job.pgr" \
        --import "http://127.0.0.1:$port/index.html" --title files --no-gui
    cp "$work/stdout" "$work/page-$1.out"
}

# The lines a run keeps for later: address, no referer, no compare file, the save path, no date
# directory, overwrite, modified mode 0. The headless mode answers yes to loading them.
run_todo() {  # connections
    fresh_job "$1" 0
    seq -f "%05g" 1 "$files" |
        awk -v port="$port" -v dir="$work/pagoro/dl/files" \
            '{ printf "\"http://127.0.0.1:%s/f%s.jpg\";;;\"%s/f%s.jpg\";0;1;0;\r\n", port, $1, dir, $1 }' \
            >"$work/pagoro/dl/todo.lst"
    HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" measure "$work/pagoro" "$PAGORO_BIN" "$work/job.pgr" --no-gui
    cp "$work/stdout" "$work/todo-$1.out"
}

run_bare_floor() {  # connections
    measure "$work" "$FLOOR_CLIENT" "$port" "$files" "$1"
    saved=$files
}

run_curl_floor() {  # connections
    seq -f "f%05g.jpg" 1 "$files" | sed "s|.*|url = \"http://127.0.0.1:$port/&\"\noutput = \"/dev/null\"|" >"$work/curl.cfg"
    measure "$work/curl" curl -s --http1.0 --parallel --parallel-max "$1" -K "$work/curl.cfg"
    saved=$(grep -c '^url' "$work/curl.cfg")
}

echo "$files small files, ${latency} ms per request; Pagoro: $PAGORO_BIN; $(nproc) cores"
printf '%-18s %7s %6s %8s %7s %7s %9s\n' client wall saved "files/s" limit ratio "peak KiB"
start_server "$work/site" "$latency"
for n in $connections; do
    limit=$(echo "scale=3; $files * $latency / 1000 / $n" | bc -l)
    for client in page todo curl bare; do
        case $client in
            page) best_of run_page "$n"; label="pagoro page -c $n" ;;
            todo) best_of run_todo "$n"; label="pagoro to-do -c $n" ;;
            curl) command -v curl >/dev/null || continue
                  best_of run_curl_floor "$n"; label="curl floor -Z $n" ;;
            bare) best_of run_bare_floor "$n"; label="bare floor -c $n" ;;
        esac
        rate=$(echo "scale=1; $saved / $wall" | bc -l)
        ratio=$(echo "scale=2; $wall / $limit" | bc -l)
        printf '%-18s %7.2f %6s %8s %6.2fs %6sx %9s\n' "$label" "$wall" "$saved" "$rate" "$limit" "$ratio" "$memory"
    done
done

if (( big_mb > 0 )); then
    stop_server
    start_server "$work/site" 0
    fresh_job 1 0
    HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" measure "$work/pagoro" "$PAGORO_BIN" "$work/job.pgr" \
        --import "http://127.0.0.1:$port/big.bin" --title big --no-gui
    size=$(find "$work/pagoro" -path '*/cache' -prune -o -name big.bin -type f -printf "%s\n" | head -n 1)
    printf '%s MiB file: %.2f s, %s bytes saved, peak memory %s KiB\n' "$big_mb" "$wall" "$size" "$memory"
fi
stop_server
