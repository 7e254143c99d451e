#!/usr/bin/env python3
"""Serves the web build for ./run.sh --web.

  scripts/serve_web.py HOST PORT DIR [ADDRESS...]   serve DIR until Ctrl+C
  scripts/serve_web.py --check HOST PORT             only see that the port is free

A port in use, or one that cannot be bound, is said in one line (status 1).
The ADDRESSes are where a phone on the same network finds this machine,
printed when HOST is 0.0.0.0.
"""
import errno
import functools
import http.server
import sys

PAGE = "vorn4026.html"


def bind(host, port, directory):
    """The server on host:port, or exits with one line saying why not."""
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=directory)
    try:
        return http.server.ThreadingHTTPServer((host, port), handler)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            print(f"run.sh: port {port} is in use on {host}; choose another with --port, "
                  f"e.g. ./run.sh --web --port {port + 1 if port < 65535 else 8026}", file=sys.stderr)
        else:
            print(f"run.sh: cannot serve on {host} port {port}: {error.strerror}", file=sys.stderr)
        sys.exit(1)


def main(argv):
    if argv[0] == "--check":
        bind(argv[1], int(argv[2]), ".").server_close()
        return 0
    host, port, directory, addresses = argv[0], int(argv[1]), argv[2], argv[3:]
    server = bind(host, port, directory)
    if host == "0.0.0.0":
        print("VORN4026 in a browser, on this machine or a phone on the same network:")
        for address in addresses or ["localhost"]:
            print(f"  http://{address}:{port}/{PAGE}")
        print("Anyone on that network can open it while the server runs (Ctrl+C stops it).", flush=True)
    else:
        shown = "localhost" if host == "127.0.0.1" else host
        print(f"VORN4026 in a browser: http://{shown}:{port}/{PAGE} (Ctrl+C stops the server)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
