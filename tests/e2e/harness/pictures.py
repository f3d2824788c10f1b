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


def watermark_picture(kv528, watermark):
    """The picture the program should draw: the sample PNG it was shipped with, or its built-in JPEG."""
    if watermark == "png":
        with Image.open(os.path.join(kv528.unix_folder, "kv528.dll")) as png:
            return png.convert("RGBA")
    built_in = asset("watermark.jpg")
    assert built_in is not None, "assets/pictures/watermark.jpg is missing"
    return built_in


def expected_capture(known, picture):
    """The known screen with the picture at its centre (alpha-blended when it has alpha, else opaque)."""
    x, y = (known.width - picture.width) // 2, (known.height - picture.height) // 2
    expected = known.convert("RGBA")
    if picture.mode == "RGBA":
        expected.alpha_composite(picture, (x, y))
    else:
        expected.paste(picture, (x, y))
    return expected.convert("RGB"), (x, y, x + picture.width, y + picture.height)


def region_error(picture, expected, left, top):
    """Mean absolute difference between `expected` and the same-sized region of `picture` at (left, top)."""
    region = picture.crop((left, top, left + expected.width, top + expected.height))
    return mean_abs_error(region, expected)


def _inclusive(rect):
    left, top, right, bottom = rect
    return (left, top, right - 1, bottom - 1)
