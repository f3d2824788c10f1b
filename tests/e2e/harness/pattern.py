"""The known picture put on the screen before a test.

Red grows from left to right and green from top to bottom, so every place on
the screen has its own colour and a shift or a flip shows; blue marks a
checkerboard of 64-pixel squares whose edges fall on JPEG block edges, so the
encoder's colour subsampling does not smear them.
"""

from PIL import Image

SQUARE = 64


def _ramp(length):
    return bytes(i * 255 // max(1, length - 1) for i in range(length))


def make(width, height):
    red = Image.frombytes("L", (width, 1), _ramp(width)).resize((width, height), Image.NEAREST)
    green = Image.frombytes("L", (1, height), _ramp(height)).resize((width, height), Image.NEAREST)
    cells_x = (width + SQUARE - 1) // SQUARE
    cells_y = (height + SQUARE - 1) // SQUARE
    cells = bytes(200 if (cx ^ cy) & 1 else 40 for cy in range(cells_y) for cx in range(cells_x))
    blue = (Image.frombytes("L", (cells_x, cells_y), cells)
            .resize((cells_x * SQUARE, cells_y * SQUARE), Image.NEAREST)
            .crop((0, 0, width, height)))
    return Image.merge("RGB", (red, green, blue))
