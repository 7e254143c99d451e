#!/usr/bin/env python3
"""Serves the web build for ./run.sh --web.

  scripts/serve_web.py HOST PORT DIR [ADDRESS...]   serve DIR until Ctrl+C
  scripts/serve_web.py --check HOST PORT             only see that the port is free

A port in use, or one that cannot be bound, is said in one line (status 1).
The ADDRESSes are where a phone on the same network finds this machine,
printed when HOST is 0.0.0.0; port 0 is one the system hands out.

Served files are not logged; each failed request, and each client that
went away in the middle of an answer, is one line on standard error. Range
requests are not supported: a file always comes whole.
"""
import errno
import functools
import http.server
import sys

PAGE = "vorn4026.html"
# How long a client may take to send its request, or to take each piece of
# the answer, before its connection is closed.
REQUEST_SECONDS = 10


class Handler(http.server.SimpleHTTPRequestHandler):
    """The folder's files, with one line for each failure and none for the rest."""

    timeout = REQUEST_SECONDS

    def handle(self):
        """Serves the connection; a client that leaves or stalls ends it without a traceback."""
        try:
            super().handle()
        except (ConnectionError, TimeoutError) as error:
            # One that went before it had asked for anything is no news.
            if not getattr(self, "requestline", ""):
                return
            reason = "took too long" if isinstance(error, TimeoutError) else "went away"
            self.log_message('"%s": the client %s (%s)', self.requestline, reason, error.strerror or error)

    def send_head(self):
        """The file's headers; a path the system cannot name (a NUL in it) is a bad request."""
        try:
            return super().send_head()
        except ValueError:
            self.send_error(400, "Bad path")
            return None

    def log_request(self, code="-", size="-"):
        """Only failed requests are told."""
        if isinstance(code, int) and code >= 400:
            super().log_request(code, size)

    def log_error(self, format, *args):
        """send_error's own line is left out, since the request's line names the status.
        A connection whose request has not come whole in time is closed quietly:
        browsers open spare connections they may never use, which look the same."""
        if format.startswith("code %d") or format.startswith("Request timed out"):
            return
        super().log_error(format, *args)


class Server(http.server.ThreadingHTTPServer):
    """Room for a network's worth of clients arriving at once."""

    request_queue_size = 128

    def handle_error(self, request, client_address):
        """Anything unforeseen in one request is one line, and the server goes on."""
        error = sys.exc_info()[1]
        print(f"{client_address[0]} - - {type(error).__name__}: {error}", file=sys.stderr)


def bind(host, port, directory):
    """The server on host:port, or exits with one line saying why not."""
    handler = functools.partial(Handler, directory=directory)
    try:
        return Server((host, port), handler)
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
    # Port 0 is the one the system handed out.
    port = server.server_address[1]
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
