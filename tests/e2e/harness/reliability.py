"""What the reliability tests (faults, the long run) share beyond
harness.drive: mounts that make a folder full or read-only, damaged PNG
files made on the spot, and the check that a capture file is whole."""

import contextlib
import os
import struct
import subprocess
import zlib

import pytest
from PIL import Image


def decodes(path):
    """A whole JPEG: starts with SOI, ends with EOI and decodes to its last row."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"\xff\xd8" or data[-2:] != b"\xff\xd9":
        return False
    try:
        with Image.open(path) as picture:
            picture.load()
            return picture.format == "JPEG"
    except OSError:
        return False


# Mounts. Root can write through chmod, so read-only folders and full disks
# are made with the kernel's own means; each is undone when the test ends.

@contextlib.contextmanager
def mounted(*args):
    target = args[-1]
    if os.geteuid() != 0:
        pytest.skip("mounting needs root: run the e2e tests as root")
    # As root a failed mount is a fault of this machine or of the test, never a reason to leave the test out.
    result = subprocess.run(["mount", *args], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if result.returncode != 0:
        pytest.fail(f"mount {' '.join(args)} failed with {result.returncode}: "
                    f"{result.stdout.decode(errors='replace').strip()}")
    try:
        yield target
    finally:
        subprocess.run(["umount", "-l", target], check=True)


def small_disk(folder, size="8m"):
    os.makedirs(folder, exist_ok=True)
    return mounted("-t", "tmpfs", "-o", f"size={size}", "tmpfs", folder)


def resize_disk(folder, size_bytes):
    """Shrinks or grows a tmpfs made by small_disk while it is in use."""
    subprocess.run(["mount", "-o", f"remount,size={size_bytes // 1024}k", folder], check=True)


def read_only(folder):
    """Makes a folder read-only where it is: bound onto itself without write access."""
    os.makedirs(folder, exist_ok=True)
    return mounted("--bind", "-o", "ro", folder, folder)


# PNG files made here, so no fixture file is needed.

def png_chunk(kind, payload):
    return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))


def png_file(width, height, rows=None, colour_type=2):
    """A truecolour PNG; `rows` (raw bytes, filter byte first on each row) defaults to black
    (transparent with colour type 6)."""
    channels = {2: 3, 6: 4}[colour_type]
    if rows is not None:
        data = zlib.compress(rows)
    else:
        # Row by row: the raw rows of a very large picture need not fit in memory.
        deflate = zlib.compressobj(9)
        row = b"\0" * (1 + width * channels)
        data = b"".join(deflate.compress(row) for _ in range(height)) + deflate.flush()
    return (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
            + png_chunk(b"IDAT", data)
            + png_chunk(b"IEND", b""))
