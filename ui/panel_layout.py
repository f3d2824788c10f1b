"""The panel's layout as the program has it: ui/PanelLayout.json, the one table
of the window description's controls and their places (at 96 pixels per inch),
with the program's scaling rule. The artwork script, the benchmarks, the
screenshot script and the e2e tests all read it from here."""

import json
import pathlib

_TABLE = json.loads((pathlib.Path(__file__).resolve().parent / "PanelLayout.json").read_text())

PANEL_W = _TABLE["panel"]["width"]
PANEL_H = _TABLE["panel"]["height"]
_PLACES = {c["name"]: c for c in _TABLE["controls"]}


def scaled(length, dpi):
    """A 96-DPI length at a screen density, as the program scales its layout: to the
    nearest pixel, halves away from zero."""
    magnitude = (abs(length) * dpi + 48) // 96
    return -magnitude if length < 0 else magnitude


def place(name, dpi=96):
    """(left, top, width, height) of a control within the panel at a screen density."""
    c = _PLACES[name]
    return tuple(scaled(c[field], dpi) for field in ("left", "top", "width", "height"))


def panel_size(dpi):
    return scaled(PANEL_W, dpi), scaled(PANEL_H, dpi)


def bar_size(dpi):
    """The docked bar: the pause button beside the exit button, as tall as the pause button."""
    return place("btnPause", dpi)[2] + place("btnClose", dpi)[2], place("btnPause", dpi)[3]


def picture(name):
    """The built-in picture file of a control."""
    return _PLACES[name]["picture"]


def centre(name):
    left, top, width, height = place(name)
    return left + width // 2, top + height // 2


# The docked bar: the pause button beside the exit button, as tall as the pause button.
BUTTON_W = place("btnPause")[2]
BAR_W = place("btnPause")[2] + place("btnClose")[2]
BAR_H = place("btnPause")[3]
