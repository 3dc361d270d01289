#!/usr/bin/python3
"""A local HTTPS server for tests, on 127.0.0.1 with a port the OS chooses,
serving the folder ROOT with the certificate CERT and its key KEY.

usage: https_server.py CERT KEY ROOT

Prints the port as its first line of output, then serves until killed.
"""
import functools
import http.server
import ssl
import sys


def main():
    cert, key, root = sys.argv[1:4]
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
