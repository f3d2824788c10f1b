"""Pieces of the end-to-end harness: an X display, a Wine prefix, the helper
program, the program under test and the files it writes."""

import pathlib
import sys

# The panel's layout rule lives beside its table in ui/ (panel_layout.py), where
# the product's own tools read it too.
_UI = str(pathlib.Path(__file__).resolve().parents[3] / "ui")
if _UI not in sys.path:
    sys.path.insert(0, _UI)
