#!/usr/bin/python3
"""Draws every built-in picture of kv528, the program icon and the sample watermark.

Run with Debian's python3 (python3-pil) and the WenQuanYi Micro Hei font
(fonts-wqy-microhei):  /usr/bin/python3 assets/make_assets.py
The output is committed, so building the program needs neither Python nor fonts.

Each control picture is drawn on a crop of the finished panel at the control's own
place, so the pictures meet the background without a seam.
"""

import io
import json
import pathlib
import struct

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = pathlib.Path(__file__).resolve().parent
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

# Control places on the panel (left, top, width, height), from the window's layout table.
LAYOUT = {c["name"]: c for c in json.loads((HERE.parent / "ui" / "PanelLayout.json").read_text())["controls"]}


def box(name):
    c = LAYOUT[name]
    return c["left"], c["top"], c["width"], c["height"]


TITLE_H = 24
MIN_BOX = box("ImgMin")
CLOSE_BOX = box("ImgClose")
HELP_BOX = box("ImgHelp")
BANNER_BOX = box("ImgWeb")
START_BOX = box("btnScreen")
PATH_BOX = box("editSavePath")
CHOOSE_BOX = box("imgSavePath")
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


def make_panel():
    img = solid((400, 140), BODY)
    d = ImageDraw.Draw(img)

    # Title strip with the logo tile and the app name.
    d.rectangle([0, 0, 399, TITLE_H - 1], fill=INK)
    tile, mask = app_tile((16, 16), 4)
    img.paste(tile, (8, 4), mask)
    draw_text(img, (30, 7), "kv528", font(13), SNOW, stroke=0)

    # Right column above and below the start button.
    col = (START_BOX[0] - 12, 0, START_BOX[2] + 24, 0)
    draw_text_centered(img, (col[0], 38, col[2], 14), "每秒自动截取全屏", font(11), MUTED)
    draw_text_centered(img, (col[0], 84, col[2], 12), "每 120 张提醒一次", font(10), (148, 163, 184))

    # Lower band with the save-path row.
    d.rectangle([0, BAND_TOP, 399, 139], fill=BAND)
    d.line([0, BAND_TOP, 399, BAND_TOP], fill=LINE)
    caption_font = font(12)
    w, h, _, _ = text_size("图像保存路径：", caption_font)
    draw_text(img, (PATH_BOX[0] - 3 - w, PATH_BOX[1] + (PATH_BOX[3] - h) // 2), "图像保存路径：", caption_font, TEXT)
    x, y, pw, ph = PATH_BOX
    d.rectangle([x - 1, y - 1, x + pw, y + ph], outline=LINE, fill=SNOW)
    return img


# ---------------------------------------------------------------- controls on the panel


def title_icon(panel, box, glyph):
    img = crop(panel, box)
    w, h = box[2], box[3]

    def paint(d, s):
        lw = round(1.5 * s)
        if glyph == "close":
            a, b = 3.5 * s, 11.5 * s
            d.line([a, 2.5 * s, b, 10.5 * s], fill=255, width=lw)
            d.line([a, 10.5 * s, b, 2.5 * s], fill=255, width=lw)
        elif glyph == "min":
            d.rectangle([3.5 * s, 6 * s, 11.5 * s, 7.5 * s - 1], fill=255)

    if glyph == "help":
        draw_text_centered(img, (0, 0, w, h), "?", font(12), ON_DARK, dy=0)
    else:
        img.paste(solid((w, h), ON_DARK), (0, 0), shape_mask((w, h), paint))
    return img


def button(panel, box, label, size, fill_top, fill_bottom, text_colour, radius=4, outline=None):
    img = crop(panel, box)
    w, h = box[2], box[3]
    if outline is not None:
        img.paste(solid((w, h), outline), (0, 0), rounded_mask((w, h), radius))
        inner = rounded_mask((w, h), radius - 1, inset=1)
        img.paste(gradient((w, h), fill_top, fill_bottom, horizontal=False), (0, 0), inner)
    else:
        img.paste(gradient((w, h), fill_top, fill_bottom, horizontal=False), (0, 0), rounded_mask((w, h), radius))
    draw_text_centered(img, (0, 0, w, h), label, font(size), text_colour)
    return img


def start_button(panel):
    img = button(panel, START_BOX, "", 12, (59, 130, 246), ACCENT_DEEP, SNOW)
    w, h = START_BOX[2], START_BOX[3]
    fnt = font(12)
    label = "开始截图"
    tw, th, _, _ = text_size(label, fnt)
    dot = 6
    gap = 5
    x0 = (w - (dot + gap + tw)) // 2
    ring = shape_mask((w, h), lambda d, s: d.ellipse(
        [x0 * s, (h - dot) / 2 * s, (x0 + dot) * s, ((h - dot) / 2 + dot) * s], fill=255))
    img.paste(solid((w, h), (254, 202, 202)), (0, 0), ring)
    draw_text(img, (x0 + dot + gap, (h - th) // 2), label, fnt, SNOW)
    return img


def choose_button(panel):
    return button(panel, CHOOSE_BOX, "选择", 12, (255, 255, 255), (241, 245, 249), ACCENT_DEEP,
                  radius=3, outline=(148, 163, 184))


def banner(panel):
    w, h = BANNER_BOX[2], BANNER_BOX[3]
    img = crop(panel, BANNER_BOX)
    card = gradient((w, h), ACCENT_DEEP, ACCENT_SKY)
    # A large faint viewfinder at the right edge gives the card depth.
    deco = Image.new("L", (w, h), 0)
    deco.paste(viewfinder_mask((34, 34), weight=0.09, dot=0.16), (w - 48, 10))
    card.paste(solid((w, h), (255, 255, 255)), (0, 0), deco.point(lambda v: v * 90 // 255))
    img.paste(card, (0, 0), rounded_mask((w, h), 6))
    draw_text(img, (14, 11), "kv528", font(26), SNOW, stroke=1)
    draw_text(img, (15, 43), "游戏截屏记录", font(12), (219, 234, 254))
    site = "kv528.example"
    fnt = font(10)
    tw, th, _, _ = text_size(site, fnt)
    draw_text(img, (w - 12 - tw, h - 9 - th), site, fnt, (191, 219, 254))
    return img


# ---------------------------------------------------------------- docked bar


def bar_button(label, glyph, line_colour, text_colour=SNOW, separator=False):
    w, h = 44, 19
    img = solid((w, h), INK)
    d = ImageDraw.Draw(img)
    fnt = font(12)
    tw, th, _, _ = text_size(label, fnt)
    gw = 6
    gap = 3
    x0 = (w - (gw + gap + tw)) // 2
    top = (h - 2 - th) // 2

    def paint(dd, s):
        gy, gh = 5.5 * s, 7 * s
        if glyph == "pause":
            dd.rectangle([x0 * s, gy, (x0 + 2) * s - 1, gy + gh], fill=255)
            dd.rectangle([(x0 + 4) * s, gy, (x0 + 6) * s - 1, gy + gh], fill=255)
        elif glyph == "play":
            dd.polygon([(x0 * s, gy - 0.5 * s), (x0 * s, gy + gh + 0.5 * s), ((x0 + 6) * s, gy + gh / 2)], fill=255)
        elif glyph == "exit":
            dd.line([x0 * s + s, gy + s, (x0 + 6) * s - s, gy + gh - s], fill=255, width=round(1.4 * s))
            dd.line([x0 * s + s, gy + gh - s, (x0 + 6) * s - s, gy + s], fill=255, width=round(1.4 * s))

    glyph_colour = line_colour if glyph != "exit" else DANGER
    img.paste(solid((w, h), glyph_colour), (0, 0), shape_mask((w, h), paint))
    draw_text(img, (x0 + gw + gap, top), label, fnt, text_colour)
    d.rectangle([0, h - 2, w - 1, h - 1], fill=line_colour)
    if separator:
        d.line([w - 1, 3, w - 1, h - 5], fill=INK_LIGHT)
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


def icon_image():
    size = (32, 32)
    tile, mask = app_tile(size, 7)
    return tile, mask


def write_ico(path, rgb, mask):
    """A 32 × 32, 256-colour icon: one BMP entry with an 8-bit palette and an AND mask."""
    w, h = rgb.size
    pal_img = rgb.quantize(colors=256, method=Image.MEDIANCUT, dither=Image.NONE)
    palette = pal_img.getpalette()[: 256 * 3]
    palette += [0] * (256 * 3 - len(palette))
    pixels = pal_img.load()
    opaque = mask.point(lambda v: 255 if v >= 128 else 0).load()
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 8, 0, 0, 0, 0, 256, 0)
    pal = b"".join(bytes((palette[i * 3 + 2], palette[i * 3 + 1], palette[i * 3], 0)) for i in range(256))
    xor = bytearray()
    andmask = bytearray()
    and_stride = ((w + 31) // 32) * 4
    for y in range(h - 1, -1, -1):
        row = bytes(pixels[x, y] if opaque[x, y] else 0 for x in range(w))
        xor += row + b"\0" * ((-len(row)) % 4)
        bits = bytearray(and_stride)
        for x in range(w):
            if not opaque[x, y]:
                bits[x // 8] |= 0x80 >> (x % 8)
        andmask += bits
    body = header + pal + bytes(xor) + bytes(andmask)
    entry = struct.pack("<BBBBHHII", w, h, 0, 0, 1, 8, len(body), 6 + 16)
    path.write_bytes(struct.pack("<HHH", 0, 1, 1) + entry + body)


# ---------------------------------------------------------------- output


def save_jpeg(img, name, progressive=False):
    img.save(PICTURES / name, "JPEG", quality=95, subsampling=0, optimize=True, progressive=progressive)


def save_bmp(img, name):
    img.convert("RGB").save(PICTURES / name, "BMP")


def has_pure_white(img):
    return any(px == (255, 255, 255) for px in img.getdata())


def main():
    PICTURES.mkdir(exist_ok=True)
    panel = make_panel()
    save_jpeg(panel, "image1_panel.jpg")
    save_jpeg(title_icon(panel, CLOSE_BOX, "close"), "close.jpg")
    save_jpeg(title_icon(panel, HELP_BOX, "help"), "help.jpg")
    save_jpeg(title_icon(panel, MIN_BOX, "min"), "min.jpg")
    save_jpeg(start_button(panel), "start_capture.jpg")
    save_jpeg(choose_button(panel), "choose.jpg")
    save_jpeg(banner(panel), "banner.jpg")

    pause = bar_button("暂停", "pause", RUNNING, separator=True)
    start = bar_button("开始", "play", PAUSED, separator=True)
    leave = bar_button("退出", "exit", INK_LIGHT)
    for picture in (pause, start):
        assert not has_pure_white(picture), "the image list would punch holes in the bar"
    save_jpeg(leave, "exit.jpg")
    save_bmp(pause, "pause.bmp")
    save_bmp(pause, "list_pause.bmp")
    save_bmp(start, "list_start.bmp")

    save_jpeg(watermark(), "watermark.jpg", progressive=True)

    tile, mask = icon_image()
    write_ico(HERE / "kv528.ico", tile, mask)

    buf = io.BytesIO()
    sample_watermark().save(buf, "PNG", optimize=True)
    (HERE / "kv528.dll").write_bytes(buf.getvalue())


if __name__ == "__main__":
    main()
