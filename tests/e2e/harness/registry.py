"""The prefix's registry, read the way a Windows program would see it (`reg query`)."""

import re

# "    Name    REG_SZ    value" (the default value's name is "(Default)")
VALUE = re.compile(r"^ {4}(.*?) {4}(REG_[A-Z_]+)(?: {4}(.*))?$")


def values(prefix, key):
    """The values of a key as {name: str or int}; None when the key is not there.

    REG_DWORD values come back as numbers, the rest as the text reg prints."""
    result = prefix.wine("reg", "query", key, check=False)
    if result.returncode != 0:
        return None
    found = {}
    for line in result.stdout.decode("utf-8", errors="replace").splitlines():
        match = VALUE.match(line.rstrip("\r"))
        if not match:
            continue
        name, kind, text = match.group(1), match.group(2), match.group(3) or ""
        found[name] = int(text, 16) if kind == "REG_DWORD" else text
    return found
