#!/usr/bin/env python3
"""A throttled file server on 127.0.0.1 for bench/resume.sh.

Usage: rangeserver.py DIR LOG [--rate BYTES_PER_SECOND] [--no-ranges] [--delay PATH=SECONDS]...

Serves the files of DIR with an ETag and Last-Modified, answers a single "Range: bytes=N-" with 206
(unless --no-ranges, or an If-Range that names another validator), an If-None-Match or
If-Modified-Since that still holds with 304, sends at most --rate bytes a second per connection,
holds the answer of each --delay path for its seconds, and appends one line per request to LOG:
"path status bytes-sent range" (range "-" for a request without one). Prints its port on the first
line of standard output.
"""

import argparse
import http.server
import os
import sys
import threading
import time

lock = threading.Lock()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("dir")
    parser.add_argument("log")
    parser.add_argument("--rate", type=int, default=1024 * 1024)
    parser.add_argument("--no-ranges", action="store_true")
    parser.add_argument("--delay", action="append", default=[])
    arguments = parser.parse_args()
    delays = {path: float(seconds) for path, seconds in (item.rsplit("=", 1) for item in arguments.delay)}
    root = os.path.realpath(arguments.dir)

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def do_GET(self):
            path = os.path.realpath(os.path.join(root, self.path.split("?")[0].lstrip("/")))
            time.sleep(delays.get(self.path, 0))
            if not path.startswith(root + os.sep) or not os.path.isfile(path):
                self.send_error(404)
                self.record(404, 0)
                return
            stat = os.stat(path)
            size = stat.st_size
            etag = '"%x-%x"' % (size, int(stat.st_mtime))
            match = self.headers.get("If-None-Match")
            since = self.headers.get("If-Modified-Since")
            if (match == etag or (match is None and since is not None
                                  and since == self.date_time_string(stat.st_mtime))):
                self.send_response(304)
                self.send_header("ETag", etag)
                self.end_headers()
                self.record(304, 0)
                return
            first = 0
            wanted = self.headers.get("Range", "")
            if_range = self.headers.get("If-Range")
            if (not arguments.no_ranges and wanted.startswith("bytes=") and wanted.endswith("-")
                    and (if_range is None or if_range == etag) and wanted[6:-1].isdigit()
                    and int(wanted[6:-1]) < size):
                first = int(wanted[6:-1])
                self.send_response(206)
                self.send_header("Content-Range", "bytes %d-%d/%d" % (first, size - 1, size))
            else:
                self.send_response(200)
            self.send_header("Content-Type", "text/html" if path.endswith(".html") else "application/octet-stream")
            self.send_header("Content-Length", str(size - first))
            self.send_header("ETag", etag)
            self.send_header("Last-Modified", self.date_time_string(stat.st_mtime))
            self.end_headers()
            sent = 0
            status = 206 if first else 200
            try:
                with open(path, "rb") as f:
                    f.seek(first)
                    piece = max(1, arguments.rate // 20)
                    while True:
                        data = f.read(piece)
                        if not data:
                            break
                        self.wfile.write(data)
                        self.wfile.flush()
                        sent += len(data)
                        time.sleep(len(data) / arguments.rate)
            except (BrokenPipeError, ConnectionResetError):
                self.close_connection = True
            finally:
                self.record(status, sent)

        def record(self, status, sent):
            with lock, open(arguments.log, "a") as log:
                log.write("%s %d %d %s\n" % (self.path, status, sent, self.headers.get("Range", "-")))

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
