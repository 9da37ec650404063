#!/usr/bin/env python3
"""Serves the web page's directory on 127.0.0.1, on a free port, and prints its address."""
import functools
import http.server
import sys


def main() -> None:
    directory = sys.argv[1] if len(sys.argv) > 1 else "build/web"
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=directory)
    with http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler) as server:
        print(f"Vorlume's page: http://127.0.0.1:{server.server_address[1]}/index.html", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
