#!/usr/bin/env python3
"""Serves the web page's directory on 127.0.0.1, on a free port, and prints its address.

Text and the program's script go out gzip-compressed to browsers that take
gzip, compressed once per file and kept while the file is unchanged."""
import functools
import gzip
import http.server
import io
import os
import sys

COMPRESSED_TYPES = {".html", ".css", ".js", ".wasm", ".ico", ".svg", ".json"}


def accepts_gzip(header: str) -> bool:
    """Whether an Accept-Encoding header takes gzip (a q of 0 refuses it)."""
    for item in header.split(","):
        name, _, parameters = item.strip().partition(";")
        if name.strip().lower() in ("gzip", "*"):
            quality = parameters.strip()
            return not (quality.startswith("q=") and float(quality[2:] or 0) == 0)
    return False


class PageHandler(http.server.SimpleHTTPRequestHandler):
    compressed: dict = {}  # path -> (modification time, gzip bytes)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?")[0].endswith("/"):
            path = os.path.join(path, "index.html")
        if (not os.path.isfile(path) or os.path.splitext(path)[1] not in COMPRESSED_TYPES
                or not accepts_gzip(self.headers.get("Accept-Encoding", ""))):
            return super().send_head()
        modified = os.stat(path).st_mtime_ns
        kept = self.compressed.get(path)
        if kept is None or kept[0] != modified:
            with open(path, "rb") as file:
                kept = (modified, gzip.compress(file.read(), compresslevel=9, mtime=0))
            self.compressed[path] = kept
        body = kept[1]
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return io.BytesIO(body)


def main() -> None:
    directory = sys.argv[1] if len(sys.argv) > 1 else "build/web"
    if not os.path.isfile(os.path.join(directory, "index.html")):
        sys.exit(f"serve-web.py: {directory} holds no index.html: build the page first (make web)")
    handler = functools.partial(PageHandler, directory=directory)
    with http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler) as server:
        print(f"Vorlume's page: http://127.0.0.1:{server.server_address[1]}/index.html", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
