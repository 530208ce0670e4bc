#!/usr/bin/env python3
"""A delay line between two network namespaces, for kernels without netem (bench/netns.sh).

Usage: delayline.py NAME_A NAME_B [--delay-ms 10]

Makes two TUN devices NAME_A and NAME_B in the current namespace and prints "ready" once they exist;
the caller then moves each into its namespace and gives it an address. Every IP packet that one
side sends leaves on the other side after the delay, in the order it came, as netem's "delay" on
both ends of a veth pair would do. Runs until SIGTERM or SIGINT. Only the standard library is used.
"""

import argparse
import collections
import fcntl
import os
import select
import signal
import struct
import sys
import time

TUNSETIFF = 0x400454CA
IFF_TUN = 0x0001
IFF_NO_PI = 0x1000


def open_tun(name):
    fd = os.open("/dev/net/tun", os.O_RDWR | os.O_CLOEXEC)
    fcntl.ioctl(fd, TUNSETIFF, struct.pack("16sH", name.encode(), IFF_TUN | IFF_NO_PI))
    os.set_blocking(fd, False)
    return fd


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("name_a")
    parser.add_argument("name_b")
    parser.add_argument("--delay-ms", type=float, default=10.0)
    arguments = parser.parse_args()
    if not 0 <= arguments.delay_ms <= 10000:
        parser.error("--delay-ms must be between 0 and 10000")
    delay = arguments.delay_ms / 1000.0
    a, b = open_tun(arguments.name_a), open_tun(arguments.name_b)
    other = {a: b, b: a}
    # One queue per direction: with one delay for all, the first packet in is always the first due.
    queues = {a: collections.deque(), b: collections.deque()}  # by the device the packets leave on
    running = True

    def stop(*_):
        nonlocal running
        running = False

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    poller = select.epoll()
    poller.register(a, select.EPOLLIN)
    poller.register(b, select.EPOLLIN)
    print("ready", flush=True)
    while running:
        now = time.monotonic()
        for fd, queue in queues.items():
            while queue and queue[0][0] <= now:
                try:
                    os.write(fd, queue.popleft()[1])
                except OSError:
                    pass  # the device is down or gone: the packet is lost, as on a wire
        heads = [queue[0][0] for queue in queues.values() if queue]
        timeout = max(0.0, min(heads) - now) if heads else 1.0
        # epoll waits whole milliseconds, rounded up: the last fraction is slept, so a packet leaves
        # at its time rather than up to a millisecond late.
        if 0 < timeout < 0.002:
            time.sleep(timeout)
            timeout = 0
        try:
            events = poller.poll(max(0.0, timeout - 0.001) if timeout else 0)
        except InterruptedError:
            continue
        for fd, _ in events:
            arrived = time.monotonic()
            for _ in range(256):  # then the packets that are due go out before more are read
                try:
                    packet = os.read(fd, 65536)
                except OSError:  # nothing more to read (EAGAIN), or the device went away
                    break
                queues[other[fd]].append((arrived + delay, packet))
    return 0


if __name__ == "__main__":
    sys.exit(main())
