#!/usr/bin/python3
"""A local FTP server for tests: anonymous and read-only, on 127.0.0.1
with a port the OS chooses, serving the folder ROOT.

usage: ftp_server.py ROOT

Prints the port as its first line of output, then serves until killed.
Files whose names start with "cut-" end their transfer half-way with an
error; files whose names start with "stall-" send half and then nothing.
"""
import logging
import os
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import ThreadedFTPServer


class HalfFile:
    """A file that gives half its bytes, then fails or stops."""

    def __init__(self, f, mode):
        self._f = f
        self._mode = mode
        self._left = os.fstat(f.fileno()).st_size // 2

    def read(self, n):
        if self._left <= 0:
            if self._mode == "cut":
                raise OSError("transfer cut off")
            time.sleep(3600)
        data = self._f.read(min(n, self._left))
        self._left -= len(data)
        return data

    def __getattr__(self, name):
        return getattr(self._f, name)


class TestFS(AbstractedFS):
    def open(self, filename, mode):
        f = super().open(filename, mode)
        base = os.path.basename(filename)
        for prefix, kind in (("cut-", "cut"), ("stall-", "stall")):
            if base.startswith(prefix):
                return HalfFile(f, kind)
        return f


def main():
    logging.basicConfig(level=logging.ERROR)
    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(sys.argv[1])
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.abstracted_fs = TestFS
    handler.use_sendfile = False  # reads must go through TestFS's files
    server = ThreadedFTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
