"""The panel's layout as the program has it: ui/PanelLayout.json, the one table
of the window description's controls and their places (at 96 pixels per inch)."""

import json
import pathlib

_TABLE = json.loads((pathlib.Path(__file__).resolve().parents[3] / "ui" / "PanelLayout.json").read_text())

PANEL_W = _TABLE["panel"]["width"]
PANEL_H = _TABLE["panel"]["height"]
_PLACES = {c["name"]: c for c in _TABLE["controls"]}


def place(name):
    """(left, top, width, height) of a control within the panel."""
    c = _PLACES[name]
    return c["left"], c["top"], c["width"], c["height"]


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
