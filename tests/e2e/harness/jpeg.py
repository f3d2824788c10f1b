"""Reading the segments of a JPEG file, as a decoder meets them."""

import struct

ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,
          7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31,
          39, 46, 53, 60, 61, 54, 47, 55, 62, 63]

NAMES = {0xD8: "SOI", 0xD9: "EOI", 0xE0: "APP0", 0xDB: "DQT", 0xC0: "SOF0", 0xC2: "SOF2", 0xC4: "DHT",
         0xDA: "SOS", 0xDD: "DRI", 0xFE: "COM", 0xEE: "APP14"}


def segments(data):
    """[(name, payload)] from SOI to EOI; the entropy-coded data shows as ("DATA", bytes)."""
    assert data[:2] == b"\xff\xd8", "no SOI"
    out = [("SOI", b"")]
    pos = 2
    while pos < len(data):
        assert data[pos] == 0xFF, f"no marker at {pos}"
        marker = data[pos + 1]
        name = NAMES.get(marker, f"FF{marker:02X}")
        if marker == 0xD9:
            out.append(("EOI", b""))
            assert pos + 2 == len(data), "bytes after EOI"
            return out
        (length,) = struct.unpack(">H", data[pos + 2:pos + 4])
        out.append((name, data[pos + 4:pos + 2 + length]))
        pos += 2 + length
        if marker == 0xDA:
            end = pos
            # The scan runs to the next marker that is neither a stuffed 0xFF00 nor a restart.
            while not (data[end] == 0xFF and data[end + 1] not in (0x00, *range(0xD0, 0xD8))):
                end += 1
            out.append(("DATA", data[pos:end]))
            pos = end
    raise AssertionError("no EOI")


def jfif(payload):
    ident, major, minor, unit, xd, yd, tw, th = struct.unpack(">5sBBBHHBB", payload[:14])
    return {"ident": ident, "version": (major, minor), "unit": unit, "density": (xd, yd),
            "thumbnail": (tw, th), "length": len(payload) + 2}


def sof(payload):
    precision, height, width, count = struct.unpack(">BHHB", payload[:6])
    components = []
    for i in range(count):
        cid, sampling, table = payload[6 + 3 * i:9 + 3 * i]
        components.append((cid, sampling >> 4, sampling & 15, table))
    return {"precision": precision, "height": height, "width": width, "components": components}


def dqt(payload):
    """(table id, 64 entries in natural order) from a DQT segment holding one 8-bit table."""
    precision_and_id = payload[0]
    assert precision_and_id >> 4 == 0, "16-bit table"
    natural = [0] * 64
    for k, value in enumerate(payload[1:65]):
        natural[ZIGZAG[k]] = value
    return precision_and_id & 15, natural
