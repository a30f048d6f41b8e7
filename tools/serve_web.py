#!/usr/bin/env python3
"""Serves the web build (build/web) over HTTP with the types a browser needs (application/wasm,
the manifest), on loopback unless told otherwise. A phone on the same network reaches it at
http://<this machine's address>:<port>/ when you pass --host 0.0.0.0.
Usage: tools/serve_web.py [--host 127.0.0.1] [--port 8080] [--dir build/web]
"""
import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
        ".rec": "text/plain",
    }

    def end_headers(self):
        # The service worker decides what is cached; the HTTP cache must not keep an old build.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if os.environ.get("PELLORA_SERVE_QUIET") != "1":
            super().log_message(fmt, *args)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    parser = argparse.ArgumentParser(description="Serve the web build of Pellora.")
    parser.add_argument("--host", default="127.0.0.1", help="address to listen on (default: loopback only)")
    parser.add_argument("--port", type=int, default=8080, help="port (0: any free one, printed)")
    parser.add_argument("--dir", default=os.path.join(root, "build", "web"), help="folder to serve")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.dir, "index.html")):
        sys.exit("serve_web: no index.html in %s; build the web preset first" % args.dir)
    handler = functools.partial(Handler, directory=args.dir)
    server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    host, port = server.server_address[:2]
    print("serve_web: http://%s:%d/ (serving %s)" % (host, port, os.path.abspath(args.dir)), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
