#!/usr/bin/env bash
# The fidelity benchmark: how complete and how fast an offline copy of a real site is, Pagoro
# against GNU Wget. The site is the Apache HTTP Server manual of Debian's apache2-doc (HTML pages in
# eleven languages with stylesheets, scripts and pictures), served on 127.0.0.1 by nginx running as
# the current user with a private configuration. From the manual's English start page, Wget
# (wget -r -l 2 -p -k -E -nH) and Pagoro's headless mode (level 2, same server, 20 connections, no
# cache, complete copy) each make a copy; with nginx stopped, bench/fidelity_measure.py then looks at
# both copies: files and pages, the links of the saved pages (and url() of the saved stylesheets)
# that open a file of the copy, pages whose stylesheets and pictures are all there, the same content
# saved more than once, and the requests each client sent (nginx's access log, by user agent).
# Then bench/fidelity_render.py copies three sites that scripts and a second server make hard
# (Doxygen's navigation tree, a Markdown site drawn by script with one view per route, a page
# whose stylesheet, font and picture are on another server) with Wget, Pagoro and Pagoro with
# RenderPages=1, and counts the pages whose screenshot offline differs from the one online in less
# than 1 % of its pixels, with the time of each copy.
# Not a test: it prints two tables and exits 0.
#
# Usage: bash bench/fidelity.sh       installs nginx-light, wget and apache2-doc when missing,
#                                     builds Pagoro in Release (build/release) first
#   PAGORO_BIN=path               use this Pagoro binary instead of building one
#   RUNS=1                        runs per client; the fastest is timed and its copy measured
#   LEVEL=2                       link depth of both clients
#   CONNECTIONS=20                Pagoro's connections
#   SITE_ROOT=dir START_PAGE=/en/index.html   another site to serve, and its start page
#   TIME_LIMIT=900                seconds after which a client is stopped
#   KEEP=1                        keep the work directory (copies, nginx logs, Pagoro's output)
#   SCRIPT_SITES=0                leave out the sites built by scripts and served by two servers
set -euo pipefail

# nginx-light and apache2-doc are not needed by anything else; chromium takes the screenshots of
# the second part, doxygen makes its first site. Install what is missing.
packages=(nginx-light wget apache2-doc python3 time bc chromium doxygen fonts-dejavu-core)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if (( ${#missing[@]} )); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [[ "$(id -u)" -eq 0 ]] || sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# lib.sh builds the site server of the other benchmarks unless one is named; nginx serves here.
SITE_SERVER=${SITE_SERVER:-unused}
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
site_root=${SITE_ROOT:-/usr/share/doc/apache2-doc/manual}
start_page=${START_PAGE:-/en/index.html}
level=${LEVEL:-2}
connections=${CONNECTIONS:-20}
time_limit=${TIME_LIMIT:-900}
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)
[[ -f "$site_root$start_page" ]] || { echo "no start page $site_root$start_page" >&2; exit 1; }
# Pagoro's requests are told apart by the User-Agent it sends.
pagoro_agent=$(sed -n 's/.*userAgent = "\(.*\)";.*/\1/p' "$bench_root/src/engine/HttpRequest.cpp" | head -n 1)
pagoro_agent=${pagoro_agent:-Mozilla/3.0 (compatible)}

make_work_dir fidelity
nginx_pid=""
stop_nginx() {
    if [[ -n "$nginx_pid" ]]; then
        kill "$nginx_pid" 2>/dev/null || true
        wait "$nginx_pid" 2>/dev/null || true
    fi
    nginx_pid=""
}
trap 'stop_nginx; bench_cleanup' EXIT

free_port() {
    "$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# nginx for one run, on a new port with its own access log (the requests of that run alone) and
# every path in the work directory; the master stays in the foreground so that it is ours to stop.
# Sets port and access_log.
start_nginx() {  # name
    local dir="$work/nginx-$1"
    mkdir -p "$dir/logs" "$dir/temp"
    port=$(free_port)
    access_log="$dir/logs/access.log"
    local user_line=""
    # Run by root, nginx would hand its workers to "nobody": keep them with the current user.
    [[ "$(id -u)" -ne 0 ]] || user_line="user $(id -un) $(id -gn);"
    cat >"$dir/nginx.conf" <<EOF
daemon off;
$user_line
worker_processes 1;
pid $dir/nginx.pid;
error_log $dir/logs/error.log;
events { worker_connections 1024; }
http {
    include /etc/nginx/mime.types;
    default_type application/octet-stream;
    log_format agents '\$remote_addr "\$request" \$status \$body_bytes_sent "\$http_user_agent"';
    access_log $access_log agents;
    client_body_temp_path $dir/temp/body;
    proxy_temp_path $dir/temp/proxy;
    fastcgi_temp_path $dir/temp/fastcgi;
    uwsgi_temp_path $dir/temp/uwsgi;
    scgi_temp_path $dir/temp/scgi;
    server {
        listen 127.0.0.1:$port;
        root $site_root;
        index index.html;
        autoindex off;
    }
}
EOF
    "$nginx_bin" -p "$dir" -c "$dir/nginx.conf" -e "$dir/logs/error.log" &
    nginx_pid=$!
    # Ready when the port takes a connection (which sends no request, so nothing is logged).
    for _ in $(seq 200); do
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
        kill -0 "$nginx_pid" 2>/dev/null || break
        sleep 0.05
    done
    echo "nginx did not start:" >&2
    cat "$dir/logs/error.log" >&2
    exit 1
}

# One run of a client: nginx started for it alone and stopped after it. Sets wall, memory, copy
# (the copy's directory), served (host:port) and log (its access log).
run=0
run_client() {  # client
    run=$((run + 1))
    copy="$work/$1-$run"
    mkdir -p "$copy"
    start_nginx "$1-$run"
    served="127.0.0.1:$port"
    log=$access_log
    local url="http://$served$start_page"
    # A private home: no ~/.wgetrc, no user store of Pagoro, nothing of the user written.
    local home="$work/home-$1-$run"
    mkdir -p "$home"
    local environment=(env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
        XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state")
    local limit=(timeout --kill-after=10 "$time_limit")
    case $1 in
    wget)
        timed "$copy" "${environment[@]}" "${limit[@]}" wget -r -l "$level" -p -k -E -nH -q "$url"
        ;;
    pagoro)
        write_job "$copy/" "Level=$level" SameServer=1 "Connections=$connections" Cache=0 CompleteCopy=1 \
            ObeyRobots=1
        timed "$copy" "${environment[@]}" "${limit[@]}" "$PAGORO_BIN" --no-gui "$work/job.pgr" --import "$url" \
            --title manual
        cp "$work/stdout" "$work/pagoro-$run.out"
        cp "$work/stderr" "$work/pagoro-$run.err"
        ;;
    esac
    stop_nginx
    if [[ -z "$(find "$copy" -type f -print -quit)" ]]; then
        echo "warning: $1 saved nothing; its error output:" >&2
        tail -n 20 "$work/stderr" >&2
    fi
}

# RUNS runs of a client; the fastest one's figures and copy are kept, the other copies removed.
best_run() {  # client
    local best_wall="" best_memory="" best_copy="" best_served="" best_log=""
    for _ in $(seq "${RUNS:-1}"); do
        run_client "$1"
        if [[ -z "$best_wall" ]] || (( $(echo "$wall < $best_wall" | bc -l) )); then
            [[ -z "$best_copy" ]] || rm -rf "$best_copy"
            best_wall=$wall best_memory=$memory best_copy=$copy best_served=$served best_log=$log
        else
            rm -rf "$copy"
        fi
    done
    wall=$best_wall memory=$best_memory copy=$best_copy served=$best_served log=$best_log
}

echo "site: $site_root ($(find "$site_root" -type f -o -type l | wc -l) files), start page $start_page, level $level"
echo "Pagoro: $PAGORO_BIN ($connections connections); $(wget --version | head -n 1); $(nproc) cores; runs: ${RUNS:-1}"

best_run wget
wget_wall=$wall wget_memory=$memory wget_copy=$copy wget_served=$served wget_log=$log
best_run pagoro
pagoro_wall=$wall pagoro_memory=$memory pagoro_copy=$copy pagoro_served=$served pagoro_log=$log
pagoro_out="$work/pagoro-${copy##*-}.out"

# nginx is stopped: whatever a copy lacks now, a browser could not fetch either.
echo
"$python" "$bench_dir/fidelity_measure.py" \
    --column Pagoro "$pagoro_copy" "$pagoro_served" --column Wget "$wget_copy" "$wget_served" \
    --time Pagoro "$pagoro_wall" --time Wget "$wget_wall" \
    --memory Pagoro "$pagoro_memory" --memory Wget "$wget_memory" \
    --log Pagoro "$pagoro_log" "$pagoro_agent" --log Wget "$wget_log" "Wget/"
echo
echo "Pagoro's last line: $(tail -n 1 "$pagoro_out")"
if [[ "${KEEP:-0}" == 1 ]]; then
    echo "copies: Pagoro $pagoro_copy, Wget $wget_copy; Pagoro's output $pagoro_out"
fi
if [[ "${SCRIPT_SITES:-1}" != 0 ]]; then
    echo
    mkdir -p "$work/scripts"
    "$python" "$bench_dir/fidelity_render.py" --pagoro "$PAGORO_BIN" --chromium "$(command -v chromium)" \
        --source "$bench_root" --work "$work/scripts"
fi
