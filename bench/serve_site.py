#!/usr/bin/env python3
"""Serves a directory over HTTP on 127.0.0.1 with a fixed delay per request, for benchmarks.

Usage:
    python3 bench/serve_site.py DIR [--latency-ms N] [--port P]

    DIR            the directory whose files are served (GET and HEAD; "/" gives DIR/index.html)
    --latency-ms N every answer waits N milliseconds before its first byte (default 0); requests
                   wait side by side, so N connections in parallel cost N times less than one
    --port P       the port to listen on (default 0: a free one)

The first line on standard output is the port number alone, printed once the server listens, so a
script can read it and start its clients:

    python3 bench/serve_site.py site --latency-ms 20 > port.txt &
    until [ -s port.txt ]; do sleep 0.05; done; port=$(head -n 1 port.txt)

Each request runs on its own thread; answers are HTTP/1.1 with Content-Length, so clients may keep
connections open. Nothing else is printed; the server runs until it is killed (SIGTERM or SIGINT).
Only the Python standard library is used.
"""

import argparse
import functools
import http.server
import signal
import sys
import time


class DelayedHandler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # The head and the body go out in separate writes; on a kept connection Nagle's algorithm would
    # hold the body back until the client's delayed acknowledgement (40 ms).
    disable_nagle_algorithm = True
    latency_seconds = 0.0

    def send_head(self):
        # The delay stands for the network and the server's own work before the answer starts.
        if self.latency_seconds > 0:
            time.sleep(self.latency_seconds)
        return super().send_head()

    def log_message(self, format, *args):  # noqa: A002 - the base class's signature
        pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    # Fifty clients connecting at once must not overflow the listen queue (a dropped SYN costs a
    # second before the client tries again).
    request_queue_size = 1024


def main():
    parser = argparse.ArgumentParser(description="Serve a directory with a per-request latency.")
    parser.add_argument("directory")
    parser.add_argument("--latency-ms", type=float, default=0.0)
    parser.add_argument("--port", type=int, default=0)
    options = parser.parse_args()

    handler = functools.partial(DelayedHandler, directory=options.directory)
    DelayedHandler.latency_seconds = options.latency_ms / 1000.0
    server = Server(("127.0.0.1", options.port), handler)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever(poll_interval=0.05)
    except (KeyboardInterrupt, SystemExit):
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
