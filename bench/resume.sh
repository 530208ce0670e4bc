#!/usr/bin/env bash
# The resume benchmark: a page with FILES pictures of SIZE bytes each, served on 127.0.0.1 by
# bench/rangeserver.py at RATE bytes a second per connection, mirrored by Pagoro's headless mode
# with as many connections as pictures. The run is stopped with SIGINT once its partial files hold
# AT percent of the pictures' bytes, and continued from the to-do list; the table shows how many
# bytes the server sent in each run. With ranges the continued run should send about the rest
# (100 - AT percent); from a server that ignores Range, all of it again. Not a test: it prints a
# table and exits 0.
#
# Usage: bench/resume.sh            builds Pagoro in Release (build/release) first
#   PAGORO_BIN=path               use this Pagoro binary instead of building one
#   FILES=8 SIZE=4194304          the pictures
#   RATE=1048576                  bytes a second per connection
#   AT=50                         where the first run is stopped, in percent of the pictures' bytes
#   KEEP=1                        keep the work directory
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
files=${FILES:-8} size=${SIZE:-4194304} rate=${RATE:-1048576} at=${AT:-50}
make_work_dir resume

site="$work/site"
mkdir -p "$site"
links=""
for ((n = 0; n < files; ++n)); do
    head -c "$size" /dev/urandom >"$site/p$n.jpg"
    links+="<img src=\"p$n.jpg\">"
done
echo "<html><body>$links</body></html>" >"$site/index.html"
total=$((files * size))

range_pid=""
stop_range_server() {
    if [[ -n "$range_pid" ]]; then kill "$range_pid" 2>/dev/null || true; wait "$range_pid" 2>/dev/null || true; fi
    range_pid=""
}
trap 'stop_range_server; bench_cleanup' EXIT

# Bytes of the pictures the server sent, from its log.
sent_bytes() { awk '$1 ~ /\.jpg$/ { s += $3 } END { print s + 0 }' "$work/log"; }
# Bytes in the partial files of the copy.
partial_bytes() { find "$work/dl" -name '*.part' -printf '%s\n' 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }

measure_resume() {  # label [--no-ranges]
    local label=$1; shift
    stop_range_server
    rm -rf "$work/dl" "$work/log" "$work/data" "$work/home" "$work/config"
    "$python" "$bench_dir/rangeserver.py" "$site" "$work/log" --rate "$rate" "$@" >"$work/port" &
    range_pid=$!
    for _ in $(seq 200); do [[ -s "$work/port" ]] && break; sleep 0.05; done
    local port
    port=$(head -n 1 "$work/port")
    write_job "$work/dl/" Level=1 "Connections=$files" "ServerConnections=$files"
    local run=(env HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" "$PAGORO_BIN")
    "${run[@]}" "$work/job.pgr" --import "http://127.0.0.1:$port/index.html" --title site --quiet --no-gui \
        >"$work/first.out" 2>"$work/first.err" &
    local pagoro=$!
    while kill -0 "$pagoro" 2>/dev/null && (( $(partial_bytes) * 100 < total * at )); do sleep 0.05; done
    local kept
    kept=$(partial_bytes)
    kill -INT "$pagoro" 2>/dev/null || true
    wait "$pagoro" || true
    kept=$(partial_bytes)
    # The server logs a request when its sending ends, a cut one a moment after the stop.
    for _ in $(seq 100); do
        (( $(grep -c '\.jpg ' "$work/log" 2>/dev/null || true) >= files )) && break
        sleep 0.05
    done
    local first
    first=$(sent_bytes)
    : >"$work/log"
    "${run[@]}" "$work/job.pgr" --quiet --no-gui >"$work/next.out" 2>"$work/next.err" || true
    local next whole=0
    next=$(sent_bytes)
    for ((n = 0; n < files; ++n)); do
        cmp -s "$site/p$n.jpg" "$work/dl/site/index.html-img/p$n.jpg" && whole=$((whole + 1))
    done
    printf '%-16s %12d %12s %12d %12s %9s\n' "$label" "$first" "$(echo "scale=1; 100 * $kept / $total" | bc -l)%" \
        "$next" "$(echo "scale=1; 100 * $next / $total" | bc -l)%" "$whole/$files"
}

echo "$files pictures of $size bytes, $rate bytes a second per connection; stopped at $at %"
printf '%-16s %12s %12s %12s %12s %9s\n' server "first run" "kept" "continued" "of all" whole
measure_resume "with ranges"
measure_resume "ignores Range" --no-ranges
exit 0
