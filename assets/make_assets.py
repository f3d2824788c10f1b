#!/usr/bin/python3
"""Draws every built-in picture of kv528, the program icon and the sample watermark.

Run with Debian's python3 (python3-pil) and the WenQuanYi Micro Hei font
(fonts-wqy-microhei):  /usr/bin/python3 assets/make_assets.py
The output is committed, so building the program needs neither Python nor fonts.

Each control picture is drawn on a crop of the finished panel at the control's own
place, so the pictures meet the background without a seam.
"""

import io
import pathlib
import struct
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = pathlib.Path(__file__).resolve().parent
# The window's layout table and the program's scaling rule (ui/panel_layout.py).
sys.path.insert(0, str(HERE.parent / "ui"))
import panel_layout as layout  # noqa: E402

PICTURES = HERE / "pictures"
FONT_PATH = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

# Palette: a dark slate title strip, a light body, one blue accent.
INK = (30, 41, 59)           # title strip, docked bar
INK_LIGHT = (51, 65, 85)     # separators on dark
BODY = (244, 246, 250)       # panel body
BAND = (234, 238, 244)       # lower band holding the save-path row
LINE = (208, 215, 226)       # frames and separators on light
TEXT = (30, 41, 59)
MUTED = (100, 116, 139)
ON_DARK = (226, 232, 240)    # glyphs on the title strip
SNOW = (248, 250, 252)       # "white" text; never pure white (the image list treats that as a hole)
ACCENT = (37, 99, 235)
ACCENT_DEEP = (29, 78, 216)
ACCENT_SKY = (14, 165, 233)
RUNNING = (34, 197, 94)      # bottom line of the bar while capturing
PAUSED = (245, 158, 11)      # bottom line of the bar while paused
DANGER = (248, 113, 113)

SS = 4  # supersampling factor for shapes

# The picture sets, by percent of 96 pixels per inch; 100 % stays in pictures/ itself, the
# others go to pictures/<percent>/ under the same file names.
SCALES = (100, 125, 150, 175, 200)


class Scale:
    """One picture set: the program's rounding rule for the layout, and plain multiplication
    for what is drawn inside a picture."""

    def __init__(self, percent):
        self.percent = percent
        self.dpi = percent * 96 // 100
        self.k = percent / 100

    def px(self, length):
        """A 96-DPI length at this density, as the program scales its layout."""
        return layout.scaled(length, self.dpi)

    def box(self, name):
        """A control's place on the panel (left, top, width, height) at this density."""
        return layout.place(name, self.dpi)

    def font(self, size):
        return font(round(size * self.k))

    def folder(self):
        return PICTURES if self.percent == 100 else PICTURES / str(self.percent)


TITLE_H = 24
BAND_TOP = 101


def font(size):
    return ImageFont.truetype(FONT_PATH, size, index=0)


def text_size(text, fnt, stroke=0):
    left, top, right, bottom = fnt.getbbox(text, stroke_width=stroke)
    return right - left, bottom - top, left, top


def draw_text_centered(img, box, text, fnt, fill, stroke=0, dy=0):
    """Centres the ink of `text` in box (left, top, width, height)."""
    d = ImageDraw.Draw(img)
    w, h, ox, oy = text_size(text, fnt, stroke)
    x = box[0] + (box[2] - w) // 2 - ox
    y = box[1] + (box[3] - h + 1) // 2 - oy + dy
    d.text((x, y), text, font=fnt, fill=fill, stroke_width=stroke, stroke_fill=fill)
    return x + ox, y + oy, w, h


def draw_text(img, xy, text, fnt, fill, stroke=0):
    """Draws text with the top-left of its ink at xy."""
    d = ImageDraw.Draw(img)
    _, _, ox, oy = text_size(text, fnt, stroke)
    d.text((xy[0] - ox, xy[1] - oy), text, font=fnt, fill=fill, stroke_width=stroke, stroke_fill=fill)


def shape_mask(size, painter):
    """An anti-aliased mask: painter draws with fill 255 on a supersampled canvas."""
    big = Image.new("L", (size[0] * SS, size[1] * SS), 0)
    painter(ImageDraw.Draw(big), SS)
    return big.resize(size, Image.LANCZOS)


def rounded_mask(size, radius, inset=0.0):
    def paint(d, s):
        d.rounded_rectangle(
            [inset * s, inset * s, size[0] * s - 1 - inset * s, size[1] * s - 1 - inset * s],
            radius=radius * s, fill=255)
    return shape_mask(size, paint)


def gradient(size, start, end, horizontal=True):
    ramp = Image.linear_gradient("L")
    if horizontal:
        ramp = ramp.rotate(90, expand=True).transpose(Image.FLIP_LEFT_RIGHT)
    ramp = ramp.resize(size, Image.BICUBIC)
    return Image.composite(Image.new("RGB", size, end), Image.new("RGB", size, start), ramp)


def solid(size, colour):
    return Image.new("RGB", size, colour)


def paste_masked(img, layer, mask, xy=(0, 0)):
    img.paste(layer, xy, mask)


def crop(img, box):
    return img.crop((box[0], box[1], box[0] + box[2], box[1] + box[3]))


# ---------------------------------------------------------------- marks


def viewfinder_mask(size, weight=0.1, dot=0.18):
    """The kv528 mark: four corner brackets of a viewfinder around a round shutter dot."""
    def paint(d, s):
        w, h = size[0] * s, size[1] * s
        t = max(s, round(min(w, h) * weight))
        arm = round(min(w, h) * 0.3)
        for cx, cy, sx, sy in ((0, 0, 1, 1), (w - 1, 0, -1, 1), (0, h - 1, 1, -1), (w - 1, h - 1, -1, -1)):
            x2 = cx + sx * arm
            y2 = cy + sy * arm
            d.rectangle(sorted_box(cx, cy, x2, cy + sy * t), fill=255)
            d.rectangle(sorted_box(cx, cy, cx + sx * t, y2), fill=255)
        r = min(w, h) * dot
        d.ellipse([w / 2 - r, h / 2 - r, w / 2 + r, h / 2 + r], fill=255)
    return shape_mask(size, paint)


def sorted_box(x1, y1, x2, y2):
    return [min(x1, x2), min(y1, y2), max(x1, x2), max(y1, y2)]


def app_tile(size, radius):
    """The rounded blue tile with the white viewfinder: the icon and the title-strip logo."""
    n = size[0]
    tile = gradient(size, ACCENT_SKY, ACCENT_DEEP, horizontal=False)
    mark = Image.new("L", size, 0)
    if n <= 32:
        # Small sizes are drawn on the pixel grid so the brackets stay sharp.
        lo, hi = n // 4, n - 1 - n // 4
        t = max(1, n // 16)
        arm = max(3, n // 5)
        d = ImageDraw.Draw(mark)
        for cx, sx in ((lo, 1), (hi, -1)):
            for cy, sy in ((lo, 1), (hi, -1)):
                d.rectangle(sorted_box(cx, cy, cx + sx * (arm - 1), cy + sy * (t - 1)), fill=255)
                d.rectangle(sorted_box(cx, cy, cx + sx * (t - 1), cy + sy * (arm - 1)), fill=255)
        r = n * 0.11
        c = n / 2
        dot = shape_mask(size, lambda dd, s: dd.ellipse([(c - r) * s, (c - r) * s, (c + r) * s, (c + r) * s], fill=255))
        mark = ImageChops.lighter(mark, dot)
    else:
        inner = round(n * 0.56)
        off = (n - inner) // 2
        mark.paste(viewfinder_mask((inner, inner), weight=0.14, dot=0.17), (off, off))
    tile.paste(solid(size, SNOW), (0, 0), mark)
    return tile, rounded_mask(size, radius)


# ---------------------------------------------------------------- panel


def make_panel(s):
    """The panel's background at one scale; every place and size comes from the scaled layout."""
    k = s.k
    width, height = s.box("Image1")[2:]
    img = solid((width, height), BODY)
    d = ImageDraw.Draw(img)

    # Title strip with the logo tile and the app name.
    d.rectangle([0, 0, width - 1, s.px(TITLE_H) - 1], fill=INK)
    tile, mask = app_tile((s.px(16), s.px(16)), 4 * k)
    img.paste(tile, (s.px(8), s.px(4)), mask)
    draw_text(img, (s.px(30), s.px(7)), "kv528", s.font(13), SNOW, stroke=0)

    # Right column above and below the start button.
    start = s.box("btnScreen")
    col = (start[0] - s.px(12), 0, start[2] + s.px(24), 0)
    draw_text_centered(img, (col[0], s.px(38), col[2], s.px(14)), "每秒自动截取全屏", s.font(11), MUTED)
    draw_text_centered(img, (col[0], s.px(84), col[2], s.px(12)), "每 120 张提醒一次", s.font(10), (148, 163, 184))

    # Lower band with the save-path row.
    band_top = s.px(BAND_TOP)
    d.rectangle([0, band_top, width - 1, height - 1], fill=BAND)
    d.line([0, band_top, width - 1, band_top], fill=LINE, width=s.px(1))
    caption_font = s.font(12)
    path = s.box("editSavePath")
    w, h, _, _ = text_size("图像保存路径：", caption_font)
    draw_text(img, (path[0] - s.px(3) - w, path[1] + (path[3] - h) // 2), "图像保存路径：", caption_font, TEXT)
    x, y, pw, ph = path
    edge = s.px(1)
    d.rectangle([x - edge, y - edge, x + pw - 1 + edge, y + ph - 1 + edge], outline=LINE, fill=SNOW, width=edge)
    return img


# ---------------------------------------------------------------- controls on the panel


def title_icon(panel, s, name, glyph):
    box = s.box(name)
    img = crop(panel, box)
    w, h = box[2], box[3]
    k = s.k

    def paint(d, ss):
        u = k * ss
        lw = round(1.5 * u)
        if glyph == "close":
            a, b = 3.5 * u, 11.5 * u
            d.line([a, 2.5 * u, b, 10.5 * u], fill=255, width=lw)
            d.line([a, 10.5 * u, b, 2.5 * u], fill=255, width=lw)
        elif glyph == "min":
            d.rectangle([3.5 * u, 6 * u, 11.5 * u, 7.5 * u - 1], fill=255)

    if glyph == "help":
        draw_text_centered(img, (0, 0, w, h), "?", s.font(12), ON_DARK, dy=0)
    else:
        img.paste(solid((w, h), ON_DARK), (0, 0), shape_mask((w, h), paint))
    return img


def button(panel, s, name, label, size, fill_top, fill_bottom, text_colour, radius=4, outline=None):
    box = s.box(name)
    img = crop(panel, box)
    w, h = box[2], box[3]
    k = s.k
    if outline is not None:
        img.paste(solid((w, h), outline), (0, 0), rounded_mask((w, h), radius * k))
        inner = rounded_mask((w, h), (radius - 1) * k, inset=k)
        img.paste(gradient((w, h), fill_top, fill_bottom, horizontal=False), (0, 0), inner)
    else:
        img.paste(gradient((w, h), fill_top, fill_bottom, horizontal=False), (0, 0), rounded_mask((w, h), radius * k))
    draw_text_centered(img, (0, 0, w, h), label, s.font(size), text_colour)
    return img


def start_button(panel, s):
    img = button(panel, s, "btnScreen", "", 12, (59, 130, 246), ACCENT_DEEP, SNOW)
    w, h = s.box("btnScreen")[2:]
    fnt = s.font(12)
    label = "开始截图"
    tw, th, _, _ = text_size(label, fnt)
    dot = round(6 * s.k)
    gap = round(5 * s.k)
    x0 = (w - (dot + gap + tw)) // 2
    ring = shape_mask((w, h), lambda d, ss: d.ellipse(
        [x0 * ss, (h - dot) / 2 * ss, (x0 + dot) * ss, ((h - dot) / 2 + dot) * ss], fill=255))
    img.paste(solid((w, h), (254, 202, 202)), (0, 0), ring)
    draw_text(img, (x0 + dot + gap, (h - th) // 2), label, fnt, SNOW)
    return img


def choose_button(panel, s):
    return button(panel, s, "imgSavePath", "选择", 12, (255, 255, 255), (241, 245, 249), ACCENT_DEEP,
                  radius=3, outline=(148, 163, 184))


def banner(panel, s):
    box = s.box("ImgWeb")
    w, h = box[2], box[3]
    k = s.k
    img = crop(panel, box)
    card = gradient((w, h), ACCENT_DEEP, ACCENT_SKY)
    # A large faint viewfinder at the right edge gives the card depth.
    deco = Image.new("L", (w, h), 0)
    deco.paste(viewfinder_mask((s.px(34), s.px(34)), weight=0.09, dot=0.16), (w - s.px(48), s.px(10)))
    card.paste(solid((w, h), (255, 255, 255)), (0, 0), deco.point(lambda v: v * 90 // 255))
    img.paste(card, (0, 0), rounded_mask((w, h), 6 * k))
    draw_text(img, (s.px(14), s.px(11)), "kv528", s.font(26), SNOW, stroke=round(k))
    draw_text(img, (s.px(15), s.px(43)), "游戏截屏记录", s.font(12), (219, 234, 254))
    site = "kv528.example"
    fnt = s.font(10)
    tw, th, _, _ = text_size(site, fnt)
    draw_text(img, (w - s.px(12) - tw, h - s.px(9) - th), site, fnt, (191, 219, 254))
    return img


# ---------------------------------------------------------------- docked bar


def bar_button(s, label, glyph, line_colour, text_colour=SNOW, separator=False):
    w, h = s.box("btnPause")[2:]
    k = s.k
    img = solid((w, h), INK)
    d = ImageDraw.Draw(img)
    fnt = s.font(12)
    tw, th, _, _ = text_size(label, fnt)
    gw = round(6 * k)
    gap = round(3 * k)
    line = s.px(2)
    x0 = (w - (gw + gap + tw)) // 2
    top = (h - line - th) // 2

    def paint(dd, ss):
        u = k * ss
        gy, gh = 5.5 * u, 7 * u
        if glyph == "pause":
            dd.rectangle([x0 * ss, gy, x0 * ss + 2 * u - 1, gy + gh], fill=255)
            dd.rectangle([x0 * ss + 4 * u, gy, x0 * ss + 6 * u - 1, gy + gh], fill=255)
        elif glyph == "play":
            dd.polygon([(x0 * ss, gy - 0.5 * u), (x0 * ss, gy + gh + 0.5 * u), (x0 * ss + 6 * u, gy + gh / 2)],
                       fill=255)
        elif glyph == "exit":
            dd.line([x0 * ss + u, gy + u, x0 * ss + 6 * u - u, gy + gh - u], fill=255, width=round(1.4 * u))
            dd.line([x0 * ss + u, gy + gh - u, x0 * ss + 6 * u - u, gy + u], fill=255, width=round(1.4 * u))

    glyph_colour = line_colour if glyph != "exit" else DANGER
    img.paste(solid((w, h), glyph_colour), (0, 0), shape_mask((w, h), paint))
    draw_text(img, (x0 + gw + gap, top), label, fnt, text_colour)
    d.rectangle([0, h - line, w - 1, h - 1], fill=line_colour)
    if separator:
        edge = s.px(1)
        d.rectangle([w - edge, s.px(3), w - 1, h - s.px(5)], fill=INK_LIGHT)
    return img


# ---------------------------------------------------------------- watermark, icon, sample


def watermark():
    w, h = 635, 160
    img = gradient((w, h), (15, 23, 42), (30, 41, 59))
    d = ImageDraw.Draw(img)
    d.rectangle([0, h - 4, w - 1, h - 1], fill=ACCENT)
    tile, mask = app_tile((96, 96), 22)
    img.paste(tile, (32, 32), mask)
    draw_text(img, (152, 30), "kv528", font(64), SNOW, stroke=1)
    draw_text(img, (156, 108), "游戏截屏记录  ·  kv528.example", font(22), (148, 163, 184))
    return img


def sample_watermark():
    """A semi-transparent mark for players to replace with their own PNG."""
    w, h = 400, 100
    mark = Image.new("L", (w, h), 0)
    md = ImageDraw.Draw(mark)
    md.text((92, 10), "kv528", font=font(52), fill=255, stroke_width=1, stroke_fill=255)
    md.text((96, 72), "游戏截屏记录 · kv528.example", font=font(16), fill=255)
    mark.paste(viewfinder_mask((64, 64), weight=0.12, dot=0.17), (16, 18))
    shadow = mark.filter(ImageFilter.GaussianBlur(2.5))
    alpha_shadow = shadow.point(lambda v: min(255, v * 170 // 255))
    alpha_mark = mark.point(lambda v: v * 200 // 255)
    # Shadow under the mark: composite "over" by hand on a transparent canvas.
    out = Image.new("RGBA", (w, h), (15, 23, 42, 0))
    out.putalpha(alpha_shadow)
    top = Image.new("RGBA", (w, h), SNOW + (0,))
    top.putalpha(alpha_mark)
    return Image.alpha_composite(out, top)


# The sizes a current Windows shows (taskbar, Alt+Tab, Explorer's views, title bar at each
# density), beside the 32 × 32, 256-colour picture that stays the first entry.
ICON_SIZES = (16, 24, 32, 48, 64, 256)


def icon_image(n):
    return app_tile((n, n), 7 if n == 32 else 7 * n / 32)


def bitmap_header(w, h, bits, colours):
    # The height counts the colour rows and the AND mask's rows together.
    return struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, bits, 0, 0, 0, 0, colours, 0)


def and_mask(w, h, transparent):
    rows = bytearray()
    stride = ((w + 31) // 32) * 4
    for y in range(h - 1, -1, -1):
        bits = bytearray(stride)
        for x in range(w):
            if transparent(x, y):
                bits[x // 8] |= 0x80 >> (x % 8)
        rows += bits
    return bytes(rows)


def indexed_entry(rgb, mask):
    """The 256-colour picture: an 8-bit palette, colour indices and an AND mask."""
    w, h = rgb.size
    pal_img = rgb.quantize(colors=256, method=Image.MEDIANCUT, dither=Image.NONE)
    palette = pal_img.getpalette()[: 256 * 3]
    palette += [0] * (256 * 3 - len(palette))
    pixels = pal_img.load()
    opaque = mask.point(lambda v: 255 if v >= 128 else 0).load()
    pal = b"".join(bytes((palette[i * 3 + 2], palette[i * 3 + 1], palette[i * 3], 0)) for i in range(256))
    xor = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytes(pixels[x, y] if opaque[x, y] else 0 for x in range(w))
        xor += row + b"\0" * ((-len(row)) % 4)
    return bitmap_header(w, h, 8, 256) + pal + bytes(xor) + and_mask(w, h, lambda x, y: not opaque[x, y]), 8


def true_colour_entry(rgb, mask):
    """A 32-bit picture with its alpha; above 64 pixels a PNG, as Windows keeps large icons."""
    w, h = rgb.size
    rgba = rgb.convert("RGBA")
    rgba.putalpha(mask)
    if w > 64:
        buf = io.BytesIO()
        rgba.save(buf, "PNG", optimize=True)
        return buf.getvalue(), 32
    pixels = rgba.load()
    xor = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, b, a = pixels[x, y]
            xor += bytes((b, g, r, a))
    return bitmap_header(w, h, 32, 0) + bytes(xor) + and_mask(w, h, lambda x, y: pixels[x, y][3] == 0), 32


def write_ico(path):
    """The icon file: the 256-colour 32 × 32 picture first, then the true-colour sizes."""
    entries = [(32, *indexed_entry(*icon_image(32)))]
    entries += [(n, *true_colour_entry(*icon_image(n))) for n in ICON_SIZES]
    directory = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    bodies = b""
    for n, body, bits in entries:
        directory += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, bits, len(body), offset + len(bodies))
        bodies += body
    path.write_bytes(directory + bodies)


# ---------------------------------------------------------------- output


def save_jpeg(img, s, name, progressive=False):
    img.save(s.folder() / name, "JPEG", quality=95, subsampling=0, optimize=True, progressive=progressive)


def save_bmp(img, s, name):
    img.convert("RGB").save(s.folder() / name, "BMP")


def has_pure_white(img):
    return any(px == (255, 255, 255) for px in img.getdata())


def control_pictures(s):
    """Every control picture of the window at one scale, its text drawn at that size."""
    s.folder().mkdir(exist_ok=True)
    panel = make_panel(s)
    save_jpeg(panel, s, "image1_panel.jpg")
    save_jpeg(title_icon(panel, s, "ImgClose", "close"), s, "close.jpg")
    save_jpeg(title_icon(panel, s, "ImgHelp", "help"), s, "help.jpg")
    save_jpeg(title_icon(panel, s, "ImgMin", "min"), s, "min.jpg")
    save_jpeg(start_button(panel, s), s, "start_capture.jpg")
    save_jpeg(choose_button(panel, s), s, "choose.jpg")
    save_jpeg(banner(panel, s), s, "banner.jpg")

    pause = bar_button(s, "暂停", "pause", RUNNING, separator=True)
    start = bar_button(s, "开始", "play", PAUSED, separator=True)
    leave = bar_button(s, "退出", "exit", INK_LIGHT)
    for picture in (pause, start):
        assert not has_pure_white(picture), "the image list would punch holes in the bar"
    save_jpeg(leave, s, "exit.jpg")
    save_bmp(pause, s, "pause.bmp")
    save_bmp(pause, s, "list_pause.bmp")
    save_bmp(start, s, "list_start.bmp")


def main():
    for percent in SCALES:
        control_pictures(Scale(percent))

    # The watermark is drawn on captures at its own pixel size: one picture for every density.
    save_jpeg(watermark(), Scale(100), "watermark.jpg", progressive=True)

    write_ico(HERE / "kv528.ico")

    buf = io.BytesIO()
    sample_watermark().save(buf, "PNG", optimize=True)
    (HERE / "kv528.dll").write_bytes(buf.getvalue())


if __name__ == "__main__":
    main()
