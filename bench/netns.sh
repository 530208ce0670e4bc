#!/usr/bin/env bash
# The network benchmark: the generated site of bench/site.py (as in bench/mirror.sh) served by nginx
# over HTTP and HTTPS across a link with 10 ms of delay each way (20 ms round trip), mirrored three
# levels deep by Pagoro's headless mode, GNU Wget (wget -r -l 3 -p -k, one connection) and Wget2
# (--max-threads) at 5 and 20 connections. Two network namespaces of their own hold the server
# (10.200.0.1) and the clients (10.200.0.2); no other address is used. The link is a veth pair with
# "tc qdisc ... netem delay" on both ends; where the kernel has no netem, bench/delayline.py (two TUN
# devices and a process that holds each packet for the delay) stands in, and the table says so.
# Everything is torn down at the end, also after a failure. Not a test: it prints a table and exits 0.
#
# Usage (as root): bench/netns.sh   installs nginx, iproute2, wget, wget2, openssl and curl when
#                                   missing; builds Pagoro in Release (build/release) first
#   PAGORO_BIN=path               use this Pagoro binary instead of building one
#   CONNECTIONS="5 20"            Pagoro's connections and Wget2's threads
#   SCHEMES="http https"          the schemes measured
#   DELAY_MS=10                   delay each way in milliseconds
#   LINK=auto|netem|tun           netem, else the delay line (auto); netem only; the delay line only
#   HTTP2=1                       nginx offers HTTP/2 over TLS too (Pagoro and Wget2 take it); Wget2
#                                 is also run with one request in flight per thread ("-w 1")
#   SITE_SCALE=n                  n times the sections of the site, as in bench/mirror.sh
#   WGET=0                        leave out GNU Wget
#   RUNS=1                        runs per measurement; the fastest one is shown
#   TIME_LIMIT=600                seconds after which a client is stopped
#   KEEP=1                        keep the work directory (site, certificate, logs, last copies)
#
# HTTPS: the server's certificate is made at run time (self-signed for 10.200.0.1). Wget and Wget2
# get it with --ca-certificate. Pagoro has no setting for a certificate authority, and its libcurl
# reads neither CURL_CA_BUNDLE nor SSL_CERT_FILE (it names Debian's bundle itself): Pagoro runs in
# a mount namespace of its own (unshare -m) where the system bundle with the certificate added is
# bind-mounted over /etc/ssl/certs/ca-certificates.crt. Nothing outside that process sees it.
#
# Columns as in bench/mirror.sh: wall time; its ratio to the floor, addresses x round trip /
# connections; requests answered by nginx (its access log) and the connections they came on; files
# of the site in the copy; peak memory (KiB); links of the saved pages that open a file of the copy.
set -euo pipefail
[[ "$(id -u)" -eq 0 ]] || { echo "bench/netns.sh makes network namespaces: run it as root" >&2; exit 1; }
SITE_SERVER=${SITE_SERVER:-unused}  # nginx serves here
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
install_missing nginx iproute2 wget wget2 openssl curl ca-certificates ||
    { echo "bench/netns.sh: could not install what it needs (see above)" >&2; exit 1; }
connections=${CONNECTIONS:-"5 20"}
schemes=${SCHEMES:-"http https"}
delay_ms=${DELAY_MS:-10}
link=${LINK:-auto}
scale=${SITE_SCALE:-1}
time_limit=${TIME_LIMIT:-600}
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)
ns_server=pagoro-bench-server ns_client=pagoro-bench-client
server_ip=10.200.0.1 client_ip=10.200.0.2
case $link in auto | netem | tun) ;; *) echo "LINK must be auto, netem or tun" >&2; exit 1 ;; esac

make_work_dir netns
client_job="" nginx_pid="" delayline_pid="" namespaces_made=0
teardown() {
    local pid namespace
    (( namespaces_made )) || return 0
    # The clients and nginx run inside the namespaces; nothing else does.
    for namespace in "$ns_client" "$ns_server"; do
        for pid in $(ip netns pids "$namespace" 2>/dev/null); do kill "$pid" 2>/dev/null || true; done
    done
    # The client's timing ends with its client: wait for it before the work directory goes.
    [[ -z "$client_job" ]] || wait "$client_job" 2>/dev/null || true
    for pid in $nginx_pid $delayline_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    client_job="" nginx_pid="" delayline_pid=""
    # The veth pair and the TUN devices go with their namespaces (the TUN devices already went with
    # the delay line).
    ip netns del "$ns_server" 2>/dev/null || true
    ip netns del "$ns_client" 2>/dev/null || true
}
trap 'teardown; bench_cleanup' EXIT
trap 'exit 130' INT TERM

read -r site_pages site_files site_bytes addresses < <("$python" "$bench_dir/site.py" "$work/site" --scale "$scale")

# --- the link -------------------------------------------------------------------------------------
# Namespaces of these names are another run's, running or killed hard: with nothing left in them,
# they go; else this run stops.
for namespace in "$ns_server" "$ns_client"; do
    [[ -e "/run/netns/$namespace" ]] || continue
    if [[ -n "$(ip netns pids "$namespace" 2>/dev/null)" ]]; then
        echo "bench/netns.sh: the namespace $namespace exists and has processes (ip netns pids $namespace):" \
            "another run is going on" >&2
        exit 1
    fi
    ip netns del "$namespace"
done
namespaces_made=1
ip netns add "$ns_server"
ip netns add "$ns_client"
ip -n "$ns_server" link set lo up
ip -n "$ns_client" link set lo up

address_devices() {  # server-device client-device
    ip -n "$ns_server" addr add "$server_ip/24" dev "$1"
    ip -n "$ns_client" addr add "$client_ip/24" dev "$2"
    ip -n "$ns_server" link set "$1" up
    ip -n "$ns_client" link set "$2" up
}

netem_error=""
setup_netem() {
    ip link add pgb-veth-s netns "$ns_server" type veth peer name pgb-veth-c netns "$ns_client"
    address_devices pgb-veth-s pgb-veth-c
    # netem's queue holds 1,000 packets unless told more: 20 connections in flight overflow it.
    if netem_error=$(ip netns exec "$ns_server" tc qdisc add dev pgb-veth-s root netem delay "${delay_ms}ms" \
        limit 100000 2>&1) &&
        netem_error=$(ip netns exec "$ns_client" tc qdisc add dev pgb-veth-c root netem delay "${delay_ms}ms" \
            limit 100000 2>&1); then
        link_text="veth pair, tc netem delay ${delay_ms} ms on each end"
        return 0
    fi
    ip -n "$ns_server" link del pgb-veth-s 2>/dev/null || true
    return 1
}

setup_delayline() {
    "$python" "$bench_dir/delayline.py" pgb-tun-s pgb-tun-c --delay-ms "$delay_ms" >"$work/delayline.out" \
        2>"$work/delayline.err" &
    delayline_pid=$!
    for _ in $(seq 100); do
        [[ -s "$work/delayline.out" ]] && break
        kill -0 "$delayline_pid" 2>/dev/null || break
        sleep 0.05
    done
    if [[ ! -s "$work/delayline.out" ]]; then
        echo "bench/netns.sh: the delay line (bench/delayline.py) did not start:" >&2
        cat "$work/delayline.err" >&2
        exit 1
    fi
    ip link set pgb-tun-s netns "$ns_server"
    ip link set pgb-tun-c netns "$ns_client"
    # Packets wait in the device's queue while the delay line reads the other side.
    ip -n "$ns_server" link set pgb-tun-s txqueuelen 10000
    ip -n "$ns_client" link set pgb-tun-c txqueuelen 10000
    address_devices pgb-tun-s pgb-tun-c
    link_text="TUN devices and bench/delayline.py, ${delay_ms} ms each way"
}

if [[ "$link" != tun ]] && ! setup_netem; then
    echo "bench/netns.sh: tc cannot add netem here: ${netem_error:-unknown error}" >&2
    [[ "$netem_error" != *"qdisc kind is unknown"* ]] ||
        echo "bench/netns.sh: this kernel has no netem queueing discipline (CONFIG_NET_SCH_NETEM)" >&2
    if [[ "$link" == netem ]]; then
        echo "bench/netns.sh: LINK=netem asks for netem alone; LINK=auto or LINK=tun uses bench/delayline.py" >&2
        exit 1
    fi
    echo "bench/netns.sh: the user-space delay line bench/delayline.py adds the delay instead" >&2
    link_text_note="(tc netem failed: ${netem_error:-unknown error})"
fi
[[ -n "${link_text:-}" ]] || setup_delayline

# --- the server -----------------------------------------------------------------------------------
# A certificate for the server's address, trusted by the clients alone.
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
    -subj "/CN=$server_ip" -addext "subjectAltName=IP:$server_ip" 2>"$work/openssl.err" ||
    { cat "$work/openssl.err" >&2; exit 1; }
cat /etc/ssl/certs/ca-certificates.crt "$work/cert.pem" >"$work/bundle.pem"

access_log="$work/nginx/logs/access.log"
mkdir -p "$work/nginx/logs" "$work/nginx/temp"
http2=""
[[ "${HTTP2:-0}" == 1 ]] && http2=" http2"
cat >"$work/nginx/nginx.conf" <<EOF
daemon off;
user $(id -un) $(id -gn);
worker_processes 1;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log;
events { worker_connections 4096; }
http {
    include /etc/nginx/mime.types;
    default_type application/octet-stream;
    log_format agents '\$connection \$remote_addr "\$request" \$status \$body_bytes_sent "\$http_user_agent"';
    access_log $access_log agents;
    client_body_temp_path $work/nginx/temp/body;
    proxy_temp_path $work/nginx/temp/proxy;
    fastcgi_temp_path $work/nginx/temp/fastcgi;
    uwsgi_temp_path $work/nginx/temp/uwsgi;
    scgi_temp_path $work/nginx/temp/scgi;
    sendfile on;
    server {
        listen $server_ip:80;
        listen $server_ip:443 ssl$http2;
        ssl_certificate $work/cert.pem;
        ssl_certificate_key $work/key.pem;
        root $work/site;
        index index.html;
    }
}
EOF
ip netns exec "$ns_server" "$nginx_bin" -p "$work/nginx" -c "$work/nginx/nginx.conf" -e "$work/nginx/logs/error.log" &
nginx_pid=$!
for _ in $(seq 100); do
    ip netns exec "$ns_server" bash -c "exec 3<>/dev/tcp/$server_ip/443" 2>/dev/null && break
    kill -0 "$nginx_pid" 2>/dev/null || break
    sleep 0.05
done
if ! kill -0 "$nginx_pid" 2>/dev/null; then
    echo "bench/netns.sh: nginx did not start:" >&2
    cat "$work/nginx/logs/error.log" >&2
    exit 1
fi

# The round trip as a client sees it: the time curl needs to connect.
round_trip=$(ip netns exec "$ns_client" curl -s -o /dev/null -w '%{time_connect}' "http://$server_ip/index.html" ||
    echo 0)
if (( $(echo "$round_trip == 0" | bc -l) )); then
    echo "bench/netns.sh: the client cannot reach http://$server_ip/ through the link" >&2
    exit 1
fi

# --- the clients ----------------------------------------------------------------------------------
best_vars="memory requests opened"
notes=()

# Runs a client in the client namespace with a private home; sets wall, memory, requests (the lines
# nginx logged meanwhile) and opened (the connections they came on).
in_client() {  # directory command...
    local directory=$1; shift
    local home="$work/home"
    rm -rf "$home"; mkdir -p "$home"
    local before
    before=$(wc -l <"$access_log")
    # In the background, so that a signal's trap runs at once (bash holds it while a foreground
    # command runs) and tears down the client with the rest.
    (
        timed "$directory" ip netns exec "$ns_client" env HOME="$home" XDG_CONFIG_HOME="$home/.config" \
            XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" timeout --kill-after=10 "$time_limit" "$@"
        echo "$wall" >"$work/wall"
    ) &
    client_job=$!
    wait "$client_job"
    client_job=""
    wall=$(<"$work/wall")
    memory=$(tail -n 1 "$work/memory")
    requests=$(($(wc -l <"$access_log") - before))
    opened=$(tail -n +"$((before + 1))" "$access_log" | cut -d' ' -f1 | sort -u | wc -l)
}

run_pagoro() {  # scheme connections
    local out="$work/pagoro"
    rm -rf "$out"; mkdir -p "$out"
    write_job "$out/dl/" Level=3 LoadThumbs=1 "Connections=$2"
    local trust=()
    # The bundle with the server's certificate, over the system's, for Pagoro's process alone.
    [[ "$1" != https ]] || trust=(unshare -m --propagation private sh -c \
        'mount --bind "$0" /etc/ssl/certs/ca-certificates.crt && exec "$@"' "$work/bundle.pem")
    in_client "$out" "${trust[@]}" "$PAGORO_BIN" "$work/job.pgr" --import "$1://$server_ip/index.html" --title site \
        --no-gui
    copy="$out/dl/site"
    keep_pagoro_output "$work/pagoro-$1-$2" "pagoro -c $2 over $1"
}

run_wget() {  # scheme
    local out="$work/wget"
    rm -rf "$out"; mkdir -p "$out"
    in_client "$out" wget -r -l 3 -p -k -nH -q --ca-certificate="$work/cert.pem" "$1://$server_ip/index.html"
    copy=$out
}

# Wget2 1.99 (Debian 12) stops at the start page when -p goes with -r: one level more, less the large
# pictures of the leaves, as in bench/mirror.sh.
# Over HTTP/2 each of Wget2's threads keeps up to 30 requests in flight on its connection (its
# --http2-request-window); with a window of 1 (third argument) it has as many in flight as threads,
# as Pagoro has as many as connections.
run_wget2() {  # scheme threads [window]
    local out="$work/wget2"
    rm -rf "$out"; mkdir -p "$out"
    local window=()
    if [[ -n "${3:-}" ]]; then window=(--http2-request-window="$3"); fi
    in_client "$out" wget2 -q -r -l 4 -k -nH --reject-regex 'leaf[0-9]+-large' --max-threads="$2" "${window[@]}" \
        --ca-certificate="$work/cert.pem" "$1://$server_ip/index.html"
    copy=$out
}

round_trip_ms=$((2 * delay_ms))
row() {  # scheme label connections command...
    local scheme=$1 label=$2 n=$3; shift 3
    best_of "$@"
    local ratio files share
    ratio="$(echo "scale=2; $wall * 1000 * $n / ($addresses * $round_trip_ms)" | bc -l)x floor"
    local links
    links=$(link_share "$copy" "$server_ip")
    files=${links##* }
    share=$(share_text $links)
    printf '%-6s %-14s %8.2f %12s %8s %6s %7s %9s  %s\n' "$scheme" "$label" "$wall" "$ratio" "$requests" "$opened" \
        "$files" "$memory" "$share"
}

echo "site: $site_pages pages, $site_files files, $site_bytes bytes; $addresses addresses within three levels"
echo "link: $link_text ${link_text_note:-}"
printf 'round trip measured (TCP connect): %.1f ms; floor: %s addresses x %s ms / connections\n' \
    "$(echo "$round_trip * 1000" | bc -l)" "$addresses" "$round_trip_ms"
echo "server: $("$nginx_bin" -v 2>&1 | cut -d' ' -f3)${http2:+ with HTTP/2 over TLS}; Pagoro: $PAGORO_BIN;" \
    "$(wget --version | head -n 1 | cut -d' ' -f1-3); $(wget2 --version | head -n 1 | cut -d' ' -f1-3);" \
    "$(nproc) cores; runs: ${RUNS:-1}"
printf '%-6s %-14s %8s %12s %8s %6s %7s %9s  %s\n' scheme client wall ratio requests conns files "peak KiB" \
    "local links"
for scheme in $schemes; do
    if [[ "${WGET:-1}" == 1 ]]; then row "$scheme" wget 1 run_wget "$scheme"; fi
    for n in $connections; do
        row "$scheme" "wget2 -t $n" "$n" run_wget2 "$scheme" "$n"
        if [[ -n "$http2" && "$scheme" == https ]]; then
            row "$scheme" "wget2 -t $n -w 1" "$n" run_wget2 "$scheme" "$n" 1
        fi
        row "$scheme" "pagoro -c $n" "$n" run_pagoro "$scheme" "$n"
    done
done
for note in "${notes[@]}"; do echo "note: $note"; done
exit 0
