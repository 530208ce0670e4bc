# Shared by bench/mirror.sh, bench/netns.sh and bench/transfer.sh (sourced, not run): the Pagoro
# binary, the work directory, the loopback site server, and timing with the best of several runs.
#
#   PAGORO_BIN=path     use this Pagoro binary instead of building one in Release (build/release)
#   SITE_SERVER=path    use this site server instead of building bench/SiteServer.cpp
#   FLOOR_CLIENT=path   use this floor client (bench/transfer.sh) instead of building FloorClient.cpp
#   PYTHON=python3      the interpreter of the site generators
#   RUNS=n              runs per measurement; the fastest one is shown
#   KEEP=1              keep the work directory

bench_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bench_root="$(dirname "$bench_dir")"
bench_build="$bench_root/build/release"
# The system's interpreter starts in a tenth of the time a version manager's shim needs.
python=${PYTHON:-$(command -v /usr/bin/python3 || command -v python3)}

# Installs those of the named Debian packages that are missing (the scripts' own dependency step,
# sudo when not root); returns 1 when that fails.
install_missing() {  # package...
    local package missing=() sudo_cmd=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    (( ${#missing[@]} )) || return 0
    echo "Installing: ${missing[*]}" >&2
    [[ "$(id -u)" -eq 0 ]] || sudo_cmd=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get update -qq >&2 &&
        DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
            "${missing[@]}" >&2
}

[[ -x /usr/bin/time ]] || install_missing time bc || true
[[ -x /usr/bin/time ]] || { echo "the benchmarks need /usr/bin/time (Debian package time)" >&2; exit 1; }

configure_release() {
    [[ -f "$bench_build/build.ninja" ]] ||
        cmake -S "$bench_root" -B "$bench_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAGORO_BUILD_TESTS=OFF >/dev/null
}

if [[ -z "${PAGORO_BIN:-}" ]]; then
    configure_release
    cmake --build "$bench_build" --target Pagoro -j "$(nproc)" >/dev/null
    PAGORO_BIN="$bench_build/src/app/Pagoro"
fi
PAGORO_BIN="$(realpath "$PAGORO_BIN")"

# The site server and the floor client are benchmark targets (bench/CMakeLists.txt); without Google
# Benchmark that folder is not configured, and they are compiled on their own.
build_bench_tool() {  # target source
    configure_release
    if ! cmake --build "$bench_build" --target "$1" -j "$(nproc)" >/dev/null 2>&1; then
        mkdir -p "$bench_build/bench"
        c++ -O2 -std=c++20 "$bench_dir/$2" -o "$bench_build/bench/$1"
    fi
    echo "$bench_build/bench/$1"
}
if [[ -z "${SITE_SERVER:-}" ]]; then SITE_SERVER="$(build_bench_tool site_server SiteServer.cpp)"; fi

# A fresh work directory, removed at the end unless KEEP=1. Sets work.
make_work_dir() {  # name
    work="$(mktemp -d "${TMPDIR:-/tmp}/pagoro-$1-XXXXXX")"
    trap bench_cleanup EXIT
}

server_pid=""
bench_cleanup() {
    stop_server
    if [[ "${KEEP:-0}" == 1 ]]; then echo "work directory kept: $work"; else rm -rf "$work"; fi
}

# Serves a directory on 127.0.0.1 with a delay per request in milliseconds; sets server_pid and port.
start_server() {  # directory latency
    stop_server
    server_dir=$1
    server_latency=$2
    rm -f "$work/port"
    "$SITE_SERVER" "$1" --latency-ms "$2" >"$work/port" &
    server_pid=$!
    for _ in $(seq 200); do [[ -s "$work/port" ]] && break; sleep 0.05; done
    port=$(head -n 1 "$work/port")
}
# The same server again on a new port, before each run: the connections of earlier runs wait
# closed for a minute (TIME_WAIT), and on the old port their address pairs make every new connect
# search longer for a free one, so later runs would pay for earlier ones.
fresh_server() {
    if [[ -n "$server_pid" ]]; then start_server "$server_dir" "$server_latency"; fi
}
stop_server() {
    if [[ -n "$server_pid" ]]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    server_pid=""
}

now() { date +%s.%N; }

# The links of a copy's pages that open a file of the copy, counted as bench/fidelity_measure.py
# counts them (links to the served host:port, or to a placeholder page for it, are not local);
# prints "local counted files", files being those of the site (not Pagoro's placeholder pages and
# records).
link_share() {  # copy-directory host[:port]
    "$python" - "$bench_dir" "$1" "$2" <<'EOF'
import sys
sys.path.insert(0, sys.argv[1])
import fidelity_measure
copy = fidelity_measure.Copy(sys.argv[2], sys.argv[3])
counts = fidelity_measure.measure_links(copy)[0]
print(sum(n for (local, _), n in counts.items() if local), sum(counts.values()),
      len(copy.files) - len(copy.placeholders) - len(copy.records))
EOF
}
# "90.9% of 1405" for link_share's "local counted".
share_text() {  # local counted [files]
    if (( $2 > 0 )); then printf '%.1f%% of %s' "$(echo "100 * $1 / $2" | bc -l)" "$2"; else echo "-"; fi
}

# Runs a command in a directory with its output in $work/stdout and $work/stderr; sets wall (seconds)
# and memory (peak resident set, KiB).
timed() {  # directory command...
    local directory=$1; shift
    local begin end
    begin=$(now)
    (cd "$directory" && /usr/bin/time -f %M -o "$work/memory" "$@" >"$work/stdout" 2>"$work/stderr") || true
    end=$(now)
    wall=$(echo "$end - $begin" | bc -l)
    memory=$(tail -n 1 "$work/memory")
}

# Runs "$@" RUNS times and keeps the fastest run's wall time and the variables named in best_vars.
best_vars="memory"
best_of() {
    local -A best=()
    local name
    for _ in $(seq "${RUNS:-1}"); do
        fresh_server
        "$@"
        if [[ -z "${best[wall]:-}" ]] || (( $(echo "$wall < ${best[wall]}" | bc -l) )); then
            for name in wall $best_vars; do best[$name]=${!name}; done
        fi
    done
    for name in wall $best_vars; do printf -v "$name" '%s' "${best[$name]}"; done
}

# A Pagoro configuration in $work/job.pgr and a user store in $work/config: the defaults but these
# settings (key=value lines).
write_job() {  # download-dir setting...
    local dir=$1; shift
    mkdir -p "$work/config"
    {
        printf '[config]\r\nDir=%s\r\nShowDir=0\r\nSaveDateDir=0\r\nShowReport=0\r\nFinishedBeep=0\r\nTryAgain=1\r\n' "$dir"
        local setting
        for setting in "$@"; do printf '%s\r\n' "$setting"; done
    } >"$work/job.pgr"
}

# Keeps the output of Pagoro's last run as PREFIX.out and PREFIX.err, and adds to the caller's
# notes array a run whose summary names failures or that wrote to standard error.
keep_pagoro_output() {  # prefix run-name
    cp "$work/stdout" "$1.out"
    cp "$work/stderr" "$1.err"
    local summary
    summary=$(tail -n 1 "$work/stdout")
    [[ "$summary" == *" 0 given up or failed"* ]] || notes+=("$2: ${summary:-no summary line}")
    [[ ! -s "$work/stderr" ]] || notes+=("$2 wrote to stderr: $(head -n 3 "$work/stderr" | tr '\n' ' ')")
}
