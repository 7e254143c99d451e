#!/usr/bin/env python3
"""Drives the web server of ./run.sh --web as a network's clients would.

  tests/web_server_clients.py PORT LIMIT

On 127.0.0.1:PORT, serving a folder that holds vorn4026.html (whose bytes
the page is) and a large vorn4026.wasm:
  1. 200 half-sent requests are opened and left waiting;
  2. meanwhile 200 clients ask for the page at once: each must get it whole;
  3. the half-sent requests must then be closed by the server;
  4. bad paths get 400 or 404, good ones 200;
  5. a client resets a download halfway.
Every wait ends within LIMIT seconds. Prints one "ok:" line per step with
its figures, or one "FAIL:" line and exits 1.
"""
import asyncio
import socket
import struct
import sys
import time

HOST = "127.0.0.1"
CLIENTS = 200


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


async def fetch(port, path):
    """The status and body of one GET, and the seconds it took."""
    start = time.monotonic()
    reader, writer = await asyncio.open_connection(HOST, port)
    writer.write(f"GET {path} HTTP/1.0\r\nHost: localhost\r\n\r\n".encode("latin-1"))
    await writer.drain()
    answer = await reader.read()
    writer.close()
    head, _, body = answer.partition(b"\r\n\r\n")
    status = int(head.split(b" ", 2)[1]) if head.startswith(b"HTTP/") else 0
    return status, body, time.monotonic() - start


async def half_send(port):
    """A connection holding a request that stops before its blank line."""
    reader, writer = await asyncio.open_connection(HOST, port)
    writer.write(b"GET /vorn4026.html HTTP/1.1\r\nHost: localhost\r\n")
    await writer.drain()
    return reader, writer


async def until_closed(reader, writer):
    """Returns once the server has closed the connection."""
    try:
        while await reader.read(4096):
            pass
    except ConnectionError:
        pass
    writer.close()
    return True


async def settled(jobs, limit):
    """The results of the jobs that ended well within limit seconds; the rest are cancelled."""
    tasks = [asyncio.ensure_future(job) for job in jobs]
    done, pending = await asyncio.wait(tasks, timeout=limit)
    for task in pending:
        task.cancel()
    return [task.result() for task in done if not task.exception()]


async def main(port, limit):
    page = open("vorn4026.html", "rb").read()
    opened = await settled([half_send(port) for _ in range(CLIENTS)], limit)
    if len(opened) != CLIENTS:
        fail(f"{len(opened)} of {CLIENTS} half-sent requests connected within {limit} s")
    waiting = [asyncio.create_task(until_closed(*connection)) for connection in opened]

    results = await settled([fetch(port, "/vorn4026.html") for _ in range(CLIENTS)], limit)
    answered = [r for r in results if r[0] == 200 and r[1] == page]
    if len(answered) != CLIENTS:
        fail(f"{len(answered)} of {CLIENTS} clients at once got the page within {limit} s")
    print(f"ok: {CLIENTS} clients at once got the page, the slowest in "
          f"{max(r[2] for r in answered):.2f} s, beside {CLIENTS} half-sent requests")

    closed = await settled(waiting, limit)
    if len(closed) != CLIENTS:
        fail(f"{CLIENTS - len(closed)} of {CLIENTS} half-sent requests still open after {limit} s")
    print(f"ok: the server closed all {CLIENTS} half-sent requests")

    # A NUL is a malformed request; a path outside the folder or a missing file is not found.
    cases = [("/vorn4026.html", 200), ("/%00", 400), ("/vorn4026.html%00.js", 400),
             ("/a\0b", 400), ("/missing.js", 404), ("/../../etc/passwd", 404), ("/%2e%2e/%2e%2e/etc/passwd", 404)]
    for path, want in cases:
        status = ((await settled([fetch(port, path)], limit)) or [(0,)])[0][0]
        if status != want:
            fail(f"{path!r} got {status or 'no answer'}, not {want}")
    print(f"ok: bad paths get 400 or 404 ({len(cases)} paths)")

    # Reading a little of a large file, then a reset (a zero linger).
    client = socket.create_connection((HOST, port), timeout=limit)
    client.sendall(b"GET /vorn4026.wasm HTTP/1.0\r\n\r\n")
    if not client.recv(4096).startswith(b"HTTP/1.0 200"):
        fail("the large file is not served")
    client.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    client.close()
    print("ok: a client reset its download")


if __name__ == "__main__":
    asyncio.run(main(int(sys.argv[1]), float(sys.argv[2])))
