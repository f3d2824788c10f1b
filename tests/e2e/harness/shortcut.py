"""Shell links (.lnk files), read from their bytes: what they start, and where."""

import struct

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x01, 0x02, 0x04, 0x08
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION, IS_UNICODE = 0x10, 0x20, 0x40, 0x80
HEADER_SIZE = 0x4C
LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")


def read(path):
    """{'target', 'working_dir', 'arguments', 'icon', 'icon_index'} of a shell link."""
    with open(path, "rb") as f:
        data = f.read()
    assert len(data) >= HEADER_SIZE and struct.unpack_from("<I", data, 0)[0] == HEADER_SIZE, path
    assert data[4:20] == LINK_CLSID, f"{path} is not a shell link"
    flags, = struct.unpack_from("<I", data, 20)
    icon_index, = struct.unpack_from("<i", data, 56)
    at = HEADER_SIZE
    if flags & HAS_ID_LIST:
        size, = struct.unpack_from("<H", data, at)
        at += 2 + size
    target = None
    if flags & HAS_LINK_INFO:
        size, header_size, _, _, base_offset = struct.unpack_from("<IIIII", data, at)
        if header_size >= 0x24:
            unicode_offset, = struct.unpack_from("<I", data, at + 0x1C)
            if unicode_offset:
                target = _utf16z(data, at + unicode_offset)
        if target is None and base_offset:
            end = data.index(b"\0", at + base_offset)
            target = data[at + base_offset:end].decode("latin-1")
        at += size
    strings = {}
    width = 2 if flags & IS_UNICODE else 1
    for flag, name in ((HAS_NAME, "name"), (HAS_RELATIVE_PATH, "relative_path"), (HAS_WORKING_DIR, "working_dir"),
                       (HAS_ARGUMENTS, "arguments"), (HAS_ICON_LOCATION, "icon")):
        if flags & flag:
            count, = struct.unpack_from("<H", data, at)
            raw = data[at + 2:at + 2 + count * width]
            at += 2 + count * width
            strings[name] = raw.decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0")
    return {"target": target, "working_dir": strings.get("working_dir", ""),
            "arguments": strings.get("arguments", ""), "icon": strings.get("icon", ""), "icon_index": icon_index}


def _utf16z(data, start):
    end = start
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[start:end].decode("utf-16-le")
