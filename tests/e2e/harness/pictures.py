"""Comparing what the screen or a capture shows with what it should show."""

import os

from PIL import Image, ImageChops, ImageDraw, ImageStat

ASSETS = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "assets", "pictures"))


def asset(name, percent=100):
    """A built-in picture as the program's sources hold it (the set drawn for `percent` of
    96 pixels per inch), or None when it is not there."""
    path = os.path.join(ASSETS, name) if percent == 100 else os.path.join(ASSETS, str(percent), name)
    if not os.path.isfile(path):
        return None
    with Image.open(path) as picture:
        return picture.convert("RGB")


def mean_abs_error(a, b, box=None, exclude=()):
    """Mean absolute difference per channel value of two RGB pictures of one size.

    `box` (left, top, right, bottom) limits the comparison; rectangles in
    `exclude` are left out of it.
    """
    assert a.size == b.size, (a.size, b.size)
    mask = Image.new("L", a.size, 0)
    draw = ImageDraw.Draw(mask)
    draw.rectangle(_inclusive(box or (0, 0, a.width, a.height)), fill=255)
    for rect in exclude:
        draw.rectangle(_inclusive(rect), fill=0)
    if mask.getbbox() is None:
        raise ValueError("nothing left to compare")
    stat = ImageStat.Stat(ImageChops.difference(a.convert("RGB"), b.convert("RGB")), mask)
    return sum(stat.mean) / 3


def region_error(picture, expected, left, top):
    """Mean absolute difference between `expected` and the same-sized region of `picture` at (left, top)."""
    region = picture.crop((left, top, left + expected.width, top + expected.height))
    return mean_abs_error(region, expected)


def _inclusive(rect):
    left, top, right, bottom = rect
    return (left, top, right - 1, bottom - 1)
